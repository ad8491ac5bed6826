/*
 * Checks ids, names and ownership in a registry of objects. Tracked objects log their destruction
 * and can ask the registry for its count at that moment. An object gets the next id on entry, is
 * found by id, name or position, and is destroyed by Delete, by DeleteAll or with the registry.
 * Refused objects stay with the caller. Logs are declared before the registry so that they outlive
 * it.
 */
#include "base/object_registry.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records destruction order and what the registry looked like at that moment.
struct Tracked {
    Tracked(int tag, std::vector<int>* log, const YFObjectRegistry<Tracked>* reg = nullptr)
        : tag(tag), log(log), reg(reg) {}
    ~Tracked() {
        log->push_back(tag);
        if (reg)
            seenCount.push_back(reg->GetCount());
    }
    int tag;
    std::vector<int>* log;
    const YFObjectRegistry<Tracked>* reg;
    // Shared by the whole class because the objects are gone when the test reads it. It also
    // outlasts a test, so a test that uses it clears it first.
    static inline std::vector<int> seenCount;
};

} // namespace

TEST(ObjectRegistry, IdsRunFromOneAndContinueAfterDeleteAll) {
    std::vector<int> log;
    YFObjectRegistry<Tracked> reg;
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(reg.Register(new Tracked(i, &log), ""), i);
    reg.DeleteAll();
    EXPECT_EQ(reg.GetCount(), 0);
    // Ids are not used again after the registry is emptied: five objects took 1 to 5, so the next
    // gets 6.
    EXPECT_EQ(reg.Register(new Tracked(6, &log), ""), 6);
}

TEST(ObjectRegistry, TakenNameIsRefusedAndLeavesRegistryUnchanged) {
    std::vector<int> log;
    YFObjectRegistry<Tracked> reg;
    Tracked* a = new Tracked(1, &log);
    EXPECT_EQ(reg.Register(a, "cam"), 1);
    // This object lives on the stack, so the registry must not keep or delete it after the
    // refusal.
    Tracked b(2, &log);
    EXPECT_EQ(reg.Register(&b, "cam"), 0);
    EXPECT_EQ(reg.GetCount(), 1);
    EXPECT_EQ(reg.FindByName("cam"), a);
    // The empty name registers any number of times with no name entry.
    EXPECT_EQ(reg.Register(new Tracked(3, &log), ""), 2);
    EXPECT_EQ(reg.Register(new Tracked(4, &log), ""), 3);
    // 0 stands for no id, which is unambiguous because ids start at 1.
    EXPECT_EQ(reg.FindIdByName(""), 0);
}

TEST(ObjectRegistry, OwnedObjectIsTakenOnSuccessAndLeftWithTheCallerOnRefusal) {
    std::vector<int> log;
    {
        YFObjectRegistry<Tracked> reg;
        auto a = std::make_unique<Tracked>(1, &log);
        Tracked* entered = a.get();
        // The owner is passed without std::move: Register empties it only on success, so after a
        // refusal the caller's pointer still holds the object.
        EXPECT_EQ(reg.Register(a, "cam"), 1);
        EXPECT_EQ(a, nullptr);
        EXPECT_EQ(reg.FindByName("cam"), entered);
        auto b = std::make_unique<Tracked>(2, &log);
        EXPECT_EQ(reg.Register(b, "cam"), 0);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->tag, 2);
        EXPECT_EQ(reg.GetCount(), 1);
        EXPECT_TRUE(log.empty());
    }
    // The refused one went with its owner, the registered one with the registry, each once.
    EXPECT_EQ(log, (std::vector<int>{2, 1}));
}

TEST(ObjectRegistry, DeletedNameCanBeRegisteredAgainWithNewId) {
    std::vector<int> log;
    YFObjectRegistry<Tracked> reg;
    Tracked* a = new Tracked(1, &log);
    reg.Register(a, "x");
    // Delete destroys the object and also frees its name; its id stays used, so the next object
    // under "x" gets 2.
    EXPECT_TRUE(reg.Delete(a));
    EXPECT_EQ(log, std::vector<int>{1});
    EXPECT_EQ(reg.FindByName("x"), nullptr);
    EXPECT_EQ(reg.Register(new Tracked(2, &log), "x"), 2);
}

TEST(ObjectRegistry, LookupsOfMissingEntriesGiveNull) {
    YFObjectRegistry<Tracked> reg;
    EXPECT_EQ(reg.FindById(0), nullptr);
    EXPECT_EQ(reg.FindByName("none"), nullptr);
    EXPECT_EQ(reg.FindIdByName("none"), 0);
}

TEST(ObjectRegistry, DeleteOfUnregisteredOrNullIsRefused) {
    std::vector<int> log;
    YFObjectRegistry<Tracked> reg;
    auto outsider = std::make_unique<Tracked>(9, &log);
    // An object that was never entered is refused and not destroyed, so its unique_ptr remains the
    // only owner.
    EXPECT_FALSE(reg.Delete(outsider.get()));
    EXPECT_FALSE(reg.Delete(nullptr));
    EXPECT_TRUE(log.empty());
}

TEST(ObjectRegistry, DeleteAllDestroysInIdOrderWithRegistryAlreadyEmpty) {
    std::vector<int> log;
    Tracked::seenCount.clear();
    YFObjectRegistry<Tracked> reg;
    Tracked* first = new Tracked(1, &log, &reg);
    reg.Register(first, "a");
    reg.Register(new Tracked(2, &log, &reg), "b");
    reg.Register(new Tracked(3, &log, &reg), "");
    reg.DeleteAll();
    EXPECT_EQ(log, (std::vector<int>{1, 2, 3}));
    // Each destructor sees a count of 0, so the entries are gone before the first object is
    // destroyed. A destructor that asks the registry cannot meet an object already deleted.
    EXPECT_EQ(Tracked::seenCount, (std::vector<int>{0, 0, 0}));
}

TEST(ObjectRegistry, RegistrationOrderKeptAfterDelete) {
    std::vector<int> log;
    YFObjectRegistry<Tracked> reg;
    Tracked* objs[3];
    for (int i = 0; i < 3; ++i) {
        objs[i] = new Tracked(i, &log);
        reg.Register(objs[i], "");
    }
    reg.Delete(objs[1]);
    ASSERT_EQ(reg.GetCount(), 2);
    EXPECT_EQ(reg.GetAt(0), objs[0]);
    // Positions close up after a deletion: the third object moves from index 2 to 1, and index 2,
    // now equal to the count, gives null.
    EXPECT_EQ(reg.GetAt(1), objs[2]);
    EXPECT_EQ(reg.GetAt(2), nullptr);
}
