/*
 * Checks how reference counts per category, object and animation decide which render objects are
 * loaded. The fixture tests change counts, call AdjustObjects or AdjustObject to bring the object
 * list in line with them, and look the result up by name. Swapping the pack file makes reading
 * visible: what still succeeds once the model files are gone came from memory. The plain tests at
 * the end run the count map on its own, with its merging and its stored form.
 */
#include <gtest/gtest.h>

#include "byte_builder.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/render/texture_manager.h"
#include "engine_fixtures.h"
#include "platform/dialog/message_box.h"
#include "platform/gfx/recording_device.h"

using namespace yf::test;

namespace {

// TearDown runs before the members are destroyed, so the sink pointer is cleared while m_boxes
// still exists. Members go in reverse order: m_boxes first, then the manager, then the folder,
// which therefore outlasts the manager that read from it.
class ReferenceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        yf::platform::SetMessageBoxSink(&m_boxes);
        m_folder.WritePack("data/dat.pak", Files());
    }
    void TearDown() override { yf::platform::SetMessageBoxSink(nullptr); }

    static std::vector<std::pair<std::string, std::vector<uint8_t>>> Files() {
        auto files = ModelFiles("hero", {"walk", "attack"});
        for (auto& f : ModelFiles("sword", {}))
            files.push_back(f);
        return files;
    }
    // Takes every model file away, so that a later adjustment can only succeed without reading.
    void RemoveFiles() { m_folder.WritePack("data/dat.pak", {{"unrelated.dat", {1}}}); }

    YFRenderObjectReferenceManager& M() { return m_manager.Get(); }
    int32_t Char() { return M().GetCharCategory(); }
    int32_t Battle() { return M().GetBattleCharCategory(); }

    GameFolder m_folder;
    yf::ScopedReferenceManager m_manager;
    yf::platform::RecordingMessageBoxSink m_boxes;
};

TEST_F(ReferenceManagerTest, CategoriesAreRegisteredInOrder) {
    const char* names[] = {"oldchar", "char", "weapon", "effect", "battlechar", "landscape"};
    // Ids start at 1 in the order of registration: "battlechar" at index 4 gets 5. That leaves 0
    // free to report a name that is already taken, as for the second "char" below.
    for (int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(M().FindCategory(names[i]), i + 1);
    EXPECT_EQ(M().GetBattleCharCategory(), 5);
    EXPECT_EQ(M().RegisterCategory("char"), 0);
    EXPECT_EQ(M().RegisterCategory("tools"), 7);
    EXPECT_EQ(M().GetCategoryStateDepthByName("nope"), -1);
    EXPECT_EQ(M().Release(99, "hero", "base"), -1);
    EXPECT_EQ(M().GetRefCount(99, "hero", "base"), 0);
}

TEST_F(ReferenceManagerTest, LoadsOnTheFirstReferenceAndSharesOnTheSecond) {
    M().AddRef(Char(), "hero", "base");
    ASSERT_EQ(M().AdjustObjects(), 1);
    YFRenderObject* hero = M().FindObject("hero");
    ASSERT_TRUE(hero);
    RemoveFiles();
    M().AddRef(Battle(), "hero", "base");
    EXPECT_EQ(M().AdjustObjects(), 1);
    EXPECT_EQ(M().FindObject("hero"), hero);
    EXPECT_EQ(M().GetObjects().GetCount(), 1);
}

TEST_F(ReferenceManagerTest, UnloadsWhenTheCountsDrop) {
    M().AddRef(Char(), "hero", "base");
    M().AddRef(Battle(), "hero", "base");
    M().AdjustObjects();
    // Release returns 1 for a count it could lower, here from 1 to 0, so the result is not the
    // remaining count. Releasing again at zero gives -1, as further down.
    EXPECT_EQ(M().Release(Char(), "hero", "base"), 1);
    EXPECT_EQ(M().GetRefCount(Char(), "hero", "base"), 0);
    EXPECT_EQ(M().AdjustObject("hero"), 1);
    EXPECT_TRUE(M().FindObject("hero")); // still referenced by the other category
    M().Release(Battle(), "hero", "base");
    EXPECT_EQ(M().Release(Battle(), "hero", "base"), -1);
    EXPECT_EQ(M().AdjustObject("hero"), 1);
    EXPECT_FALSE(M().FindObject("hero"));
    EXPECT_EQ(M().AdjustObject("nothing"), 1); // neither referenced nor loaded
}

TEST_F(ReferenceManagerTest, AnimationsComeWithAReadAndGoWithout) {
    M().AddRef(Char(), "hero", "base");
    M().AdjustObjects();
    // This pointer is used only until the next adjustment. Adding an animation goes through a
    // read, and the test makes no promise that the same object survives it, so the hero is looked
    // up again.
    YFRenderObject* baseOnly = M().FindObject("hero");
    EXPECT_FALSE(baseOnly->HasAnimName("walk"));

    M().AddRef(Char(), "hero", "walk");
    ASSERT_EQ(M().AdjustObjects(), 1);
    YFRenderObject* withWalk = M().FindObject("hero");
    ASSERT_TRUE(withWalk);
    EXPECT_TRUE(withWalk->HasAnimName("walk"));
    EXPECT_TRUE(withWalk->m_models[0]->m_children[0]->m_animSources.Find("walk"));

    RemoveFiles();
    M().Release(Char(), "hero", "walk");
    ASSERT_EQ(M().AdjustObjects(), 1);
    // With the files gone, the animation can only have been removed from the object in place,
    // hence the same pointer as before.
    EXPECT_EQ(M().FindObject("hero"), withWalk);
    EXPECT_FALSE(withWalk->HasAnimName("walk"));
    EXPECT_FALSE(withWalk->m_models[0]->m_children[0]->m_animSources.Find("walk"));
}

TEST_F(ReferenceManagerTest, SavedStatesComeBack) {
    M().AddRef(Char(), "hero", "base");
    M().AdjustObjects();
    // The push keeps the counts of this moment, one for hero/base. The sword and the attack
    // animation counted after it are undone by the pop, and the next adjustment then unloads the
    // sword and strips the animation.
    M().PushCategoryStateByName("char");
    EXPECT_EQ(M().GetCategoryStateDepthByName("char"), 1);
    M().AddRef(Char(), "sword", "base");
    M().AddRef(Char(), "hero", "attack");
    // Two objects change here and the result is still 1: it reports success, not how many objects
    // were touched.
    ASSERT_EQ(M().AdjustObjects(), 1);
    EXPECT_TRUE(M().FindObject("sword"));
    EXPECT_TRUE(M().FindObject("hero")->HasAnimName("attack"));

    M().PopCategoryStateByName("char");
    EXPECT_TRUE(M().FindObject("sword")); // popping alone unloads nothing
    ASSERT_EQ(M().AdjustObjects(), 1);
    EXPECT_FALSE(M().FindObject("sword"));
    ASSERT_TRUE(M().FindObject("hero"));
    EXPECT_FALSE(M().FindObject("hero")->HasAnimName("attack"));
    EXPECT_TRUE(m_boxes.Records().empty());

    // A second pop finds the stack empty: one message, and the counts of the first pop stay.
    M().PopCategoryStateByName("char");
    ASSERT_EQ(m_boxes.Records().size(), 1u);
    EXPECT_EQ(m_boxes.Records()[0].text,
              "YFRenderObjectReferenceManager::PopState() error: stack depth zero");
    EXPECT_EQ(M().GetRefCount(Char(), "hero", "base"), 1);
    EXPECT_EQ(M().GetCategoryStateDepth(Char()), 0);
}

TEST_F(ReferenceManagerTest, FailedLoadListsNothingAndOthersGoOn) {
    M().AddRef(Char(), "ghost", "base");
    M().AddRef(Char(), "hero", "base");
    M().AddRef(Char(), "sword", "jump"); // an animation without a file
    // One failure makes the whole result -1 but does not stop the rest. The sword shows that a
    // missing animation keeps the entire object out of the list, although its model files are in
    // the pack.
    EXPECT_EQ(M().AdjustObjects(), -1);
    EXPECT_FALSE(M().FindObject("ghost"));
    EXPECT_FALSE(M().FindObject("sword"));
    EXPECT_TRUE(M().FindObject("hero"));
    EXPECT_EQ(M().AdjustObject("ghost"), -1);
}

TEST_F(ReferenceManagerTest, ObjectsBuiltInCodeAndOddCounts) {
    auto built = SampleObject("effect1");
    // release() ends the unique pointer's ownership, so the list holds the object from here on.
    // The pack has no effect1, which means the adjustment can succeed only by keeping the listed
    // object instead of reading one.
    M().GetObjects().Add(built.release(), "effect1");
    M().SetRefCount(M().GetEffectCategory(), "effect1", "base", -2);
    EXPECT_EQ(M().AdjustObjects(), 1);
    EXPECT_TRUE(M().FindObject("effect1")); // a negative count still references
    M().SetRefCount(M().GetEffectCategory(), "effect1", "base", 0);
    M().SetRefCount(M().GetEffectCategory(), "never", "base", 0);
    EXPECT_EQ(M().GetRefCount(M().GetEffectCategory(), "never", "base"), 0);
    EXPECT_EQ(M().AdjustObjects(), 1);
    EXPECT_FALSE(M().FindObject("effect1"));

    // A code-built object nobody references goes with the next adjustment of all.
    M().GetObjects().Add(SampleObject("stray").release(), "stray");
    M().AdjustObjects();
    EXPECT_EQ(M().GetObjects().GetCount(), 0);
}

TEST_F(ReferenceManagerTest, LoadedObjectsGetDeviceResources) {
    m_folder.WritePack("data/pic.pak", {{"skin.pic", SolidPicRgba(2, 2, 0xFF00FFFFu)}});
    yf::gfx::RecordingDevice device;
    M().SetDevice(&device);
    EXPECT_EQ(M().GetTextureManager()->GetDevice(), &device);
    M().AddRef(Char(), "hero", "base");
    ASSERT_EQ(M().AdjustObjects(), 1);
    YFRenderObject* hero = M().FindObject("hero");
    YFRenderMesh& mesh = *hero->m_models[0]->m_meshes[0];
    ASSERT_TRUE(mesh.m_pVertexBuffer);
    ASSERT_TRUE(mesh.m_pIndexBuffer);
    // 24 vertices of 36 bytes make 864. The vertex format 0x152 gives the same stride: position
    // 0x002 and normal 0x010 with 12 bytes each, diffuse colour 0x040 with 4 and one texture
    // coordinate pair 0x100 with 8.
    EXPECT_EQ(mesh.m_pVertexBuffer->Length(), 24u * 36u);
    EXPECT_EQ(mesh.m_pVertexBuffer->GetFvf(), 0x152u);
    ASSERT_NE(mesh.m_textureId, 0);
    EXPECT_TRUE(mesh.m_deviceRefHeld);
    EXPECT_EQ(mesh.m_pTexture, mesh.GetTexture());
    EXPECT_TRUE(mesh.m_pTexture);
    YFTextureRecord* texture = M().GetTextureManager()->FindById(mesh.m_textureId);
    EXPECT_EQ(texture->m_deviceUsers, 1);

    // Device loss: everything is given back and made again; the texture id stays.
    hero->Release();
    EXPECT_FALSE(mesh.m_pVertexBuffer);
    EXPECT_EQ(texture->m_deviceUsers, 0);
    EXPECT_FALSE(M().GetTextureManager()->GetD3DTexture(mesh.m_textureId));
    // The object's own Release and Restore concern device resources; the manager's Release, used
    // further down, lowers reference counts. The object stays listed in between, so the mesh
    // reference remains valid.
    hero->Restore();
    EXPECT_TRUE(mesh.m_pVertexBuffer);
    EXPECT_EQ(texture->m_deviceUsers, 1);
    EXPECT_TRUE(mesh.m_pTexture);

    // The object goes with its references; its device resources with it.
    M().Release(Char(), "hero", "base");
    M().AdjustObjects();
    EXPECT_EQ(texture->m_deviceUsers, 0);
    M().GetTextureManager()->DestroyAll();
    EXPECT_EQ(device.LiveResourceCount(), 0u);
}

TEST_F(ReferenceManagerTest, UnloadAllTakesObjectsAndCategories) {
    M().AddRef(Char(), "hero", "base");
    M().AdjustObjects();
    M().UnloadAll();
    EXPECT_EQ(M().GetObjects().GetCount(), 0);
    EXPECT_EQ(M().GetCategoryStateDepth(Char()), -1);
    M().AddRef(Char(), "hero", "base"); // ignored: the category is gone
    EXPECT_EQ(M().GetRefCount(Char(), "hero", "base"), 0);
}

TEST(RefCountMap, Counting) {
    YFRefCountMap map;
    map.AddRef("hero", "base");
    map.AddRef("hero", "base");
    map.AddRef("hero", "walk");
    map.AddRef("axe", "base");
    EXPECT_EQ(map.GetRefCount("hero", "base"), 2);
    EXPECT_EQ(map.Release("hero", "base"), 1);
    EXPECT_EQ(map.Release("hero", "base"), 1);
    EXPECT_EQ(map.GetRefCount("hero", "base"), 0);
    EXPECT_EQ(map.Release("hero", "base"), -1);
    map.SetRefCount("x", "y", -2);
    EXPECT_EQ(map.Release("x", "y"), -1);
    // Names come sorted, not in the order of adding. The hero stays listed through "walk" although
    // its "base" count fell to zero, and x stays with its negative count, for which Release
    // returned -1.
    EXPECT_EQ(map.GetObjectNames(), (std::vector<std::string>{"axe", "hero", "x"}));
    EXPECT_EQ(map.GetAnimNames("hero"), (std::vector<std::string>{"walk"}));

    YFRefCountMap other;
    other.AddRef("axe", "base");
    map.Merge(other);
    EXPECT_EQ(map.GetRefCount("axe", "base"), 2);
}

TEST(RefCountMap, RecordWritesInKeyOrderAndReadingSetsWhatItHolds) {
    YFRefCountMap map;
    map.SetRefCount("b", "base", 3);
    map.SetRefCount("a", "walk", 1);
    MemoryFile out = MemoryFile::ForWriting();
    {
        YFFileOutputStream stream(out.Get());
        YFBinaryArchive archive(stream);
        map.Serialize(archive);
    }
    ByteBuilder expected;
    expected.Str("YFREFCOUNTMAP").I32(2).Str("a%walk").I32(1).Str("b%base").I32(3);
    ASSERT_EQ(out.Bytes(), expected.Bytes());

    YFRefCountMap target;
    // The 9 is replaced by the stored 1, not added to it; b is new; c, absent from the record,
    // keeps its 5. Reading therefore does not clear the map first.
    target.SetRefCount("a", "walk", 9);
    target.SetRefCount("c", "base", 5);
    MemoryFile in = MemoryFile::ForReading(expected.Bytes());
    YFFileInputStream stream(in.Get());
    YFBinaryArchive archive(stream);
    target.Serialize(archive);
    EXPECT_EQ(target.GetRefCount("a", "walk"), 1);
    EXPECT_EQ(target.GetRefCount("b", "base"), 3);
    EXPECT_EQ(target.GetRefCount("c", "base"), 5);
}

} // namespace
