#include "runtime/timeline.h"

#include <algorithm>
#include <cmath>

std::atomic<uint32_t> YFTimelineItem::s_creationCounter{0};

YFTimelineItem::YFTimelineItem() : m_dwCreationNumber(s_creationCounter.fetch_add(1)) {}

namespace {

// True when a must come before b by the item order: earlier by more than the tolerance, or
// equal within it and created first.
bool ComesBefore(const YFTimelineItem& a, const YFTimelineItem& b) {
    if (std::fabs(a.m_dTime - b.m_dTime) <= YFTimeline::kTimeTolerance)
        return a.m_dwCreationNumber < b.m_dwCreationNumber;
    return a.m_dTime < b.m_dTime;
}

} // namespace

YFTimeline::~YFTimeline() {
    while (!m_queue.empty())
        m_queue.pop_front();
    m_dNow = 0.0;
    m_dLast = 0.0;
}

void YFTimeline::Push(YFTimelineItem* item) {
    if (!item)
        return;
    std::unique_ptr<YFTimelineItem> owned(item);
    // Insertion from the back, comparing only with the neighbour: new items are mostly the latest,
    // and the order is never handed to a sorting algorithm.
    auto pos = m_queue.end();
    while (pos != m_queue.begin() && ComesBefore(*item, **(pos - 1)))
        --pos;
    m_queue.insert(pos, std::move(owned));
}

void YFTimeline::Notify(double time) {
    for (YFTimelineListener* listener : m_listeners)
        if (listener)
            listener->OnTime(time);
}

void YFTimeline::Advance() {
    double reached = m_dLast;
    bool notified = false;
    while (!m_queue.empty()) {
        YFTimelineItem* item = m_queue.front().get();
        if (m_dNow + kTimeTolerance < item->m_dTime)
            break;
        if (item->m_dTime - reached > kTimeTolerance) {
            Notify(item->m_dTime);
            notified = true;
            reached = item->m_dTime;
        }
        m_pRunning = item;
        item->Run();
        m_pRunning = nullptr;
        // The item may have pushed others; take it out wherever it now stands.
        auto it = std::find_if(m_queue.begin(), m_queue.end(),
                               [item](const std::unique_ptr<YFTimelineItem>& q) { return q.get() == item; });
        if (it != m_queue.end())
            m_queue.erase(it);
    }
    if (m_dNow - reached > kTimeTolerance || !notified)
        Notify(m_dNow);
    m_dLast = m_dNow;
}

void YFTimeline::RemoveItemsOf(const void* owner) {
    // The running item stays: it is deleted when its Run returns.
    std::erase_if(m_queue, [&](const std::unique_ptr<YFTimelineItem>& q) {
        return q->m_pOwner == owner && q.get() != m_pRunning;
    });
}

void YFTimeline::AddListener(YFTimelineListener* listener) {
    if (std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}
