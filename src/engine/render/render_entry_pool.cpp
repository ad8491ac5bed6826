#include "engine/render/render_entry_pool.h"

YFRenderEntryPool::YFRenderEntryPool(int32_t initial) {
    Grow(initial);
}

YFRenderEntryPool::~YFRenderEntryPool() = default;

void YFRenderEntryPool::Grow(int32_t n) {
    if (n <= 0)
        return;
    // Lay the free entries out from slot 0 in their order, then append the new ones.
    std::vector<YFRenderEntry*> ring;
    ring.reserve(m_entries.size() + static_cast<size_t>(n));
    for (size_t i = 0; i < m_freeCount; ++i)
        ring.push_back(m_ring[(m_head + i) % m_ring.size()]);
    for (int32_t i = 0; i < n; ++i) {
        m_entries.push_back(std::make_unique<YFRenderEntry>());
        ring.push_back(m_entries.back().get());
    }
    m_freeCount = ring.size();
    ring.resize(m_entries.size(), nullptr);
    m_ring.swap(ring);
    m_head = 0;
}

YFRenderEntry* YFRenderEntryPool::Acquire() {
    if (m_freeCount == 0)
        Grow(100);
    YFRenderEntry* entry = m_ring[m_head];
    m_head = (m_head + 1) % m_ring.size();
    --m_freeCount;
    return entry;
}

void YFRenderEntryPool::Return(YFRenderEntry* entry) {
    // Only entries of this pool that are out come back; anything else would overfill the ring.
    if (!entry || m_freeCount >= m_ring.size())
        return;
    m_ring[(m_head + m_freeCount) % m_ring.size()] = entry;
    ++m_freeCount;
}
