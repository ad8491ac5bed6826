#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/math/matrix.h"

class YFRenderModel;

// One drawn instance of a model in the current frame.
struct YFRenderEntry {
    YFRenderModel* m_pModel = nullptr; // not owned
    float m_fDepth = 0.0f;             // view-space z of the model's reference point
    yf::math::Matrix m_matWorld;
    std::string m_strAnimName;
    int32_t m_nFrame = 0;
};

// Reusable render entries: a frame takes what it needs and gives everything back at the start of
// the next one. The pool owns every entry it made and only grows, so a steady frame allocates
// nothing.
class YFRenderEntryPool {
public:
    explicit YFRenderEntryPool(int32_t initial = 1000);
    YFRenderEntryPool(const YFRenderEntryPool&) = delete;
    YFRenderEntryPool& operator=(const YFRenderEntryPool&) = delete;
    ~YFRenderEntryPool();

    // Makes n new entries and appends them to the free list.
    void Grow(int32_t n);
    // The first free entry; grows by 100 when none is free.
    YFRenderEntry* Acquire();
    // Puts an entry (one of this pool's) back at the end of the free list.
    void Return(YFRenderEntry* entry);

    int32_t GetFreeCount() const { return static_cast<int32_t>(m_freeCount); }
    int32_t GetMadeCount() const { return static_cast<int32_t>(m_entries.size()); }

private:
    std::vector<std::unique_ptr<YFRenderEntry>> m_entries; // every entry made
    // The free list, first in first out, as a ring as large as the number of entries made: it
    // can hold every entry, so taking and giving back never allocate.
    std::vector<YFRenderEntry*> m_ring;
    size_t m_head = 0;
    size_t m_freeCount = 0;
};
