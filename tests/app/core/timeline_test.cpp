/*
 * Tests of a queue of timed items that are run and deleted in time order as the current time
 * advances. Items whose times differ by less than a small tolerance run in order of creation, and
 * listeners are told each new time before its items run. The test items write to one shared log
 * when they run and when they are destroyed, so a single list shows order and deletion together. A
 * test creates items, pushes them, sets the time, advances and then compares the log.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "runtime/timeline.h"

namespace {

// Kept outside the items because the timeline deletes them, and their entries must remain readable
// afterwards.
std::vector<std::string> g_log;

class LogItem : public YFTimelineItem {
public:
    LogItem(double time, std::string name, const void* owner = nullptr, YFTimeline* pushTo = nullptr,
            double pushTime = 0.0)
        : m_name(std::move(name)), m_pushTo(pushTo), m_pushTime(pushTime) {
        // These two members belong to the base class, so they are assigned here and cannot stand
        // in the initializer list.
        m_dTime = time;
        m_pOwner = owner;
    }
    ~LogItem() override { g_log.push_back("~" + m_name); }
    void Run() override {
        g_log.push_back(m_name);
        // The new item belongs to the timeline, like any pushed item. It gets no timeline of its
        // own to push to, so the chain ends after one step.
        if (m_pushTo)
            m_pushTo->Push(new LogItem(m_pushTime, m_name + "+"));
    }

private:
    std::string m_name;
    YFTimeline* m_pushTo;
    double m_pushTime;
};

class LogListener : public YFTimelineListener {
public:
    // std::to_string writes six decimals, so 2.0 is logged as "@2.000000" and 2.000004 would look
    // different.
    void OnTime(double time) override { g_log.push_back("@" + std::to_string(time)); }
};

// The run order only, without the destructor and listener entries.
std::vector<std::string> Runs() {
    std::vector<std::string> runs;
    // Looking at the first character requires that no item has an empty name.
    for (const auto& entry : g_log)
        if (entry[0] != '~' && entry[0] != '@')
            runs.push_back(entry);
    return runs;
}

class TimelineTest : public ::testing::Test {
protected:
    void SetUp() override { g_log.clear(); }
};

} // namespace

TEST_F(TimelineTest, TimesWithinTheToleranceRunInCreationOrder) {
    YFTimeline timeline;
    // Creation order is set by these four lines, not by the pushes below, which deliberately use
    // another order. Items a and b are 0.000005 apart and count as equal, while c and d are each
    // 0.00002 from b and do not.
    auto* a = new LogItem(1.000005, "a"); // created first, slightly later
    auto* b = new LogItem(1.0, "b");
    auto* c = new LogItem(1.00002, "c"); // clearly later
    auto* d = new LogItem(0.99998, "d"); // clearly earlier
    timeline.Push(c);
    timeline.Push(b);
    timeline.Push(a);
    timeline.Push(d);
    timeline.SetNow(2.0);
    timeline.Advance();
    EXPECT_EQ(Runs(), (std::vector<std::string>{"d", "a", "b", "c"}));
    EXPECT_TRUE(timeline.Empty());
}

TEST_F(TimelineTest, CreationOrderHoldsWhicheverIsPushedFirst) {
    for (bool createdEarlyPushedFirst : {true, false}) {
        g_log.clear();
        YFTimeline timeline;
        auto* first = new LogItem(1.000005, "first");
        auto* second = new LogItem(1.0, "second");
        if (createdEarlyPushedFirst) {
            timeline.Push(first);
            timeline.Push(second);
        } else {
            timeline.Push(second);
            timeline.Push(first);
        }
        // The item at 1.000005 is already due at 1.0 because of the tolerance, so both items run
        // in this advance.
        timeline.SetNow(1.0);
        timeline.Advance();
        EXPECT_EQ(Runs(), (std::vector<std::string>{"first", "second"}));
    }
}

TEST_F(TimelineTest, DueUpToNowPlusTolerance) {
    YFTimeline timeline;
    // With the time at 1.0, an item 0.00001 ahead still runs and one 0.00002 ahead waits, which
    // puts the tolerance between these two distances.
    timeline.Push(new LogItem(1.00001, "due"));
    timeline.Push(new LogItem(1.00002, "waits"));
    timeline.SetNow(1.0);
    timeline.Advance();
    EXPECT_EQ(Runs(), (std::vector<std::string>{"due"}));
    ASSERT_EQ(timeline.Size(), 1u);
    EXPECT_DOUBLE_EQ(timeline.Last(), 1.0);
}

TEST_F(TimelineTest, ListenersSeeEachTimeBeforeItsItems) {
    YFTimeline timeline;
    LogListener listener;
    timeline.AddListener(&listener);
    timeline.AddListener(&listener); // no duplicate
    // The last time is set away from 2.0, so that the first item counts as a new time and is
    // announced.
    timeline.m_dLast = 1.0;
    timeline.Push(new LogItem(2.0, "x"));
    timeline.Push(new LogItem(2.000004, "y"));
    timeline.SetNow(2.0);
    timeline.Advance();
    // One notification for both items, none at the end: the last item lay within the tolerance.
    EXPECT_EQ(g_log, (std::vector<std::string>{"@2.000000", "x", "~x", "y", "~y"}));
}

TEST_F(TimelineTest, EmptyAdvanceNotifiesNowOnce) {
    YFTimeline timeline;
    LogListener a;
    LogListener b;
    timeline.AddListener(&a);
    timeline.AddListener(&b);
    timeline.SetNow(3.5);
    timeline.Advance();
    // There are two entries because each of the two listeners is told once.
    EXPECT_EQ(g_log, (std::vector<std::string>{"@3.500000", "@3.500000"}));
    EXPECT_DOUBLE_EQ(timeline.Last(), 3.5);
}

TEST_F(TimelineTest, ListenersEndAtNowAfterEarlierItems) {
    YFTimeline timeline;
    LogListener listener;
    timeline.AddListener(&listener);
    timeline.Push(new LogItem(1.0, "x"));
    timeline.SetNow(1.5);
    timeline.Advance();
    // The closing entry brings listeners from the last item's time, 1.0, up to the current 1.5.
    EXPECT_EQ(g_log, (std::vector<std::string>{"@1.000000", "x", "~x", "@1.500000"}));
}

TEST_F(TimelineTest, ItemsPushedDuringARunRunInTheSameAdvanceWhenDue) {
    YFTimeline timeline;
    timeline.Push(new LogItem(1.0, "a", nullptr, &timeline, 1.5)); // pushes a+ at 1.5
    timeline.Push(new LogItem(2.0, "b", nullptr, &timeline, 5.0)); // pushes b+ at 5.0
    timeline.Push(new LogItem(1.0, "c", nullptr, &timeline, 0.5)); // pushes c+ in the past
    timeline.SetNow(2.0);
    timeline.Advance();
    // After a, item c is next at 1.0. It pushes c+ at 0.5, which goes to the front and runs at
    // once despite its past time, followed by a+ at 1.5 and b at 2.0. Only b+ at 5.0 stays queued.
    EXPECT_EQ(Runs(), (std::vector<std::string>{"a", "c", "c+", "a+", "b"}));
    ASSERT_EQ(timeline.Size(), 1u);
    EXPECT_DOUBLE_EQ(timeline.Front()->m_dTime, 5.0);
}

TEST_F(TimelineTest, RemoveItemsOfKeepsTheOthersInOrder) {
    YFTimeline timeline;
    int ownerA = 0;
    int ownerB = 0;
    timeline.Push(new LogItem(3.0, "a3", &ownerA));
    timeline.Push(new LogItem(1.0, "b1", &ownerB));
    timeline.Push(new LogItem(2.0, "a2", &ownerA));
    timeline.Push(new LogItem(2.0, "b2", &ownerB));
    timeline.RemoveItemsOf(&ownerA);
    // Items are deleted in queue order, so a2 goes before a3 although a3 was pushed first.
    EXPECT_EQ(g_log, (std::vector<std::string>{"~a2", "~a3"}));
    int nobody = 0;
    // An owner with no items removes nothing, which the run of b1 and b2 confirms.
    timeline.RemoveItemsOf(&nobody);
    g_log.clear();
    timeline.SetNow(10.0);
    timeline.Advance();
    EXPECT_EQ(Runs(), (std::vector<std::string>{"b1", "b2"}));
}

namespace {
// An item that clears its own owner's items while it runs.
class ClearingItem : public YFTimelineItem {
public:
    ClearingItem(YFTimeline& timeline, const void* owner) : m_timeline(timeline) {
        m_dTime = 1.0;
        m_pOwner = owner;
    }
    // The timeline must take an item out of the queue before running it; otherwise this call would
    // delete the object whose method is still executing.
    void Run() override { m_timeline.RemoveItemsOf(m_pOwner); }
    ~ClearingItem() override { g_log.push_back("~clearing"); }

private:
    YFTimeline& m_timeline;
};
} // namespace

TEST_F(TimelineTest, AnItemMayClearItsOwnersItemsWhileItRuns) {
    YFTimeline timeline;
    int owner = 0;
    timeline.Push(new ClearingItem(timeline, &owner));
    timeline.Push(new LogItem(1.5, "later", &owner));
    timeline.SetNow(2.0);
    timeline.Advance();
    // The later item was due by 2.0 but is deleted inside Run without running. The clearing item
    // is deleted once, after its Run returns.
    EXPECT_EQ(g_log, (std::vector<std::string>{"~later", "~clearing"}));
    EXPECT_TRUE(timeline.Empty());
}

TEST_F(TimelineTest, DestructorDeletesQueuedItemsFrontFirst) {
    {
        YFTimeline timeline;
        timeline.Push(new LogItem(2.0, "late"));
        timeline.Push(new LogItem(1.0, "early"));
        timeline.Push(nullptr);
    }
    // Leaving the block destroys the timeline, which deletes the items by time and not in the
    // order they were pushed. The null push adds nothing.
    EXPECT_EQ(g_log, (std::vector<std::string>{"~early", "~late"}));
}

namespace {
// Does not touch the shared log, which has no lock and could not be written from two threads at
// once.
class QuietItem : public YFTimelineItem {
public:
    void Run() override {}
};
} // namespace

TEST_F(TimelineTest, CreationNumbersStayDistinctAcrossThreads) {
    constexpr int kPerThread = 2000;
    std::vector<uint32_t> numbers[2];
    auto make = [](std::vector<uint32_t>& out) {
        for (int i = 0; i < kPerThread; ++i) {
            // The item is never pushed, so it lives on the stack and only its number is kept.
            QuietItem item;
            out.push_back(item.m_dwCreationNumber);
        }
    };
    // The second thread works while this one makes its own items, so both draw numbers at the same
    // time. Each fills its own vector, and the join comes before the other vector is read.
    std::thread other(make, std::ref(numbers[1]));
    make(numbers[0]);
    other.join();
    std::set<uint32_t> all(numbers[0].begin(), numbers[0].end());
    all.insert(numbers[1].begin(), numbers[1].end());
    // A number handed out twice would shrink the set below 2 * 2000 = 4000 entries.
    EXPECT_EQ(all.size(), 2u * kPerThread);
    // Each thread sees its own items numbered in the order it made them.
    for (const auto& list : numbers)
        EXPECT_TRUE(std::is_sorted(list.begin(), list.end()));
}
