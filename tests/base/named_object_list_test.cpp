/*
 * Checks who deletes the objects of a named list, and when, by letting each item write its tag to
 * a log as it is destroyed. The log shows deletions and their order, while counts, names and
 * lookups show what the list still holds. The log is declared before the list in each test,
 * because items are still destroyed when the list goes out of scope.
 */
#include "base/named_object_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {
struct Item {
    Item(int tag, std::vector<int>* log) : tag(tag), log(log) {}
    ~Item() { log->push_back(tag); }
    int tag;
    std::vector<int>* log;
};
} // namespace

TEST(NamedObjectList, AddUnderTakenNameReplacesAndMovesToEnd) {
    std::vector<int> log;
    YFNamedObjectList<Item> list;
    list.Add(new Item(1, &log), "a");
    list.Add(new Item(2, &log), "b");
    Item* replacement = new Item(3, &log);
    // The name is taken, so item 1 is deleted at once and the new entry goes to the end: a, b
    // becomes b, a.
    list.Add(replacement, "a");
    EXPECT_EQ(log, std::vector<int>{1});
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetNameAt(0), "b");
    EXPECT_EQ(list.GetNameAt(1), "a");
    EXPECT_EQ(list.Find("a"), replacement);
}

TEST(NamedObjectList, OwnedObjectIsTakenOverAndReplacesTheOneUnderItsName) {
    std::vector<int> log;
    {
        YFNamedObjectList<Item> list;
        list.Add(std::make_unique<Item>(1, &log), "a");
        auto replacement = std::make_unique<Item>(2, &log);
        Item* kept = replacement.get();
        list.Add(std::move(replacement), "a");
        EXPECT_EQ(log, std::vector<int>{1});
        EXPECT_EQ(list.Find("a"), kept);
        // An empty owner adds no entry, so the count below stays at 1.
        list.Add(std::unique_ptr<Item>(), "b");
        EXPECT_EQ(list.GetCount(), 1);
    }
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
}

TEST(NamedObjectList, RemoveKeepsObjectAliveAndOrderOfRest) {
    std::vector<int> log;
    YFNamedObjectList<Item> list;
    Item* a = new Item(1, &log);
    list.Add(a, "a");
    list.Add(new Item(2, &log), "b");
    list.Add(new Item(3, &log), "c");
    // 1 means that the entry was taken out. The second try below finds no such pointer and gives
    // -6.
    EXPECT_EQ(list.Remove(a), 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(list.Find("a"), nullptr);
    EXPECT_EQ(list.GetNameAt(0), "b");
    EXPECT_EQ(list.GetNameAt(1), "c");
    EXPECT_EQ(list.Remove(a), -6);
    EXPECT_EQ(list.GetCount(), 2);
    // Remove hands ownership back, so the test has to delete the object itself.
    delete a;
}

TEST(NamedObjectList, ClearDeletesInInsertionOrderAndNullIsIgnored) {
    std::vector<int> log;
    YFNamedObjectList<Item> list;
    list.Clear();
    list.Add(nullptr, "n");
    EXPECT_EQ(list.GetCount(), 0);
    list.Add(new Item(5, &log), "x");
    list.Add(new Item(4, &log), "y");
    list.Clear();
    EXPECT_EQ(log, (std::vector<int>{5, 4}));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.Find("x"), nullptr);
}
