#pragma once
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

// A timed action on a timeline: character, camera and sound items derive from it.
class YFTimelineItem {
public:
    YFTimelineItem();
    virtual ~YFTimelineItem() = default;
    YFTimelineItem(const YFTimelineItem&) = delete;
    YFTimelineItem& operator=(const YFTimelineItem&) = delete;

    virtual void Run() = 0;

    double m_dTime = 0.0;           // due time, seconds of the owning timeline's clock
    uint32_t m_dwCreationNumber;    // breaks ties between equal times
    const void* m_pOwner = nullptr; // whose items belong together (RemoveItemsOf)

    // The counter shared by every kind of item; items are made on the main thread and on the
    // sound command thread.
    static std::atomic<uint32_t> s_creationCounter;
};

class YFTimelineListener {
public:
    virtual ~YFTimelineListener() = default;
    virtual void OnTime(double time) = 0;
};

// A time-ordered queue of owned items. Items whose times lie within 0.00001 s of each other count
// as equal and run in creation order.
class YFTimeline {
public:
    static constexpr double kTimeTolerance = 0.00001;

    YFTimeline() = default;
    ~YFTimeline();
    YFTimeline(const YFTimeline&) = delete;
    YFTimeline& operator=(const YFTimeline&) = delete;

    // Takes ownership; a null item is dropped.
    void Push(YFTimelineItem* item);
    void Push(std::unique_ptr<YFTimelineItem> item) { Push(item.release()); }
    void Add(YFTimelineItem* item) { Push(item); } // the name the sound controller uses

    // Runs every item due at or before now + 0.00001, telling the listeners each new time first.
    void Advance();
    void RemoveItemsOf(const void* owner);
    void AddListener(YFTimelineListener* listener);

    void SetNow(double now) { m_dNow = now; }
    double Now() const { return m_dNow; }
    double Last() const { return m_dLast; }
    size_t Size() const { return m_queue.size(); }
    bool Empty() const { return m_queue.empty(); }
    // The next item due, or null.
    const YFTimelineItem* Front() const { return m_queue.empty() ? nullptr : m_queue.front().get(); }
    // The item at position i of the queue (0 is due first), or null.
    const YFTimelineItem* ItemAt(size_t i) const { return i < m_queue.size() ? m_queue[i].get() : nullptr; }

    double m_dNow = 0.0;  // set by the owner before each Advance
    double m_dLast = 0.0; // the time the previous Advance reached

private:
    void Notify(double time);

    // Front first. Kept in order by Push; never sorted with a comparator, since "within the
    // tolerance" is not transitive.
    std::deque<std::unique_ptr<YFTimelineItem>> m_queue;
    std::vector<YFTimelineListener*> m_listeners;
    const YFTimelineItem* m_pRunning = nullptr;
};
