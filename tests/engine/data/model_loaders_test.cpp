/*
 * Checks how the model loaders choose between a pack member and a loose file, how they combine a
 * base file with animation files, and what they log. The fixtures write the same sample model to
 * both places and differ only in m_secondText, so that field tells which copy was read.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/model/model_loaders.h"
#include "engine/model/render_object.h"
#include "engine_fixtures.h"
#include "io/debug_log.h"
#include "io/pack_or_loose.h"

using namespace yf::test;

namespace {

// gtest builds a new fixture for each test, so each starts with its own GameFolder.
class ModelLoadersTest : public ::testing::Test {
protected:
    GameFolder m_folder;
};

TEST_F(ModelLoadersTest, PackCopyComesBeforeTheLooseCopy) {
    m_folder.WritePack("data/dat.pak", ModelFiles("hero", {"walk"}, "from pack"));
    WriteLoose(m_folder, ModelFiles("hero", {"walk"}, "loose"));
    std::unique_ptr<YFRenderObject> object;
    ASSERT_EQ(LoadRenderObject(object, "hero", {"walk"}), 1);
    EXPECT_EQ(object->m_secondText, "from pack");
    EXPECT_TRUE(object->HasAnimName("walk"));
}

TEST_F(ModelLoadersTest, LooseCopyWhenThePackHasNoneOrABrokenOne) {
    WriteLoose(m_folder, ModelFiles("hero", {"walk"}, "loose"));
    // The pack exists but holds only another model, so the lookup fails on the member and not on
    // the pack.
    m_folder.WritePack("data/dat.pak", {{"testmodelother_base.dat", ModelFiles("other", {})[0].second}});
    std::unique_ptr<YFRenderObject> object;
    ASSERT_EQ(LoadRenderObject(object, "hero", {"walk"}), 1);
    EXPECT_EQ(object->m_secondText, "loose");

    // A member that fails its check fails its load; the loose file is read instead.
    m_folder.WritePack("data/dat.pak",
                       {{"testmodelhero_base.dat", ModelFiles("hero", {}, "from pack")[0].second}});
    m_folder.DamageLastMemberCheck("data/dat.pak");
    // Dropped so that "loose" below cannot be left over from the first load.
    object.reset();
    ASSERT_EQ(LoadRenderObject(object, "hero", {}), 1);
    EXPECT_EQ(object->m_secondText, "loose");
}

TEST_F(ModelLoadersTest, AnimationListAndFailures) {
    m_folder.WritePack("data/dat.pak", ModelFiles("hero", {"walk"}));
    std::unique_ptr<YFRenderObject> object;
    // Three names give two entries: the repeated "base" is not added twice.
    ASSERT_EQ(LoadRenderObject(object, "hero", {"base", "walk", "base"}), 1);
    ASSERT_EQ(object->m_animNames.size(), 2u);

    // Loading into a filled pointer replaces the object; "walk" from the load above is gone.
    ASSERT_EQ(LoadRenderObject(object, "hero", {}), 1);
    ASSERT_EQ(object->m_animNames.size(), 1u);
    EXPECT_EQ(object->m_animNames[0].m_name, "base");

    YFRenderObject* before = object.get();
    // "walk" could be loaded, but the missing "attack" fails the whole call.
    EXPECT_EQ(LoadRenderObject(object, "hero", {"walk", "attack"}), -1);
    EXPECT_EQ(object.get(), before); // nothing stored on failure
    EXPECT_EQ(LoadRenderObject(object, "ghost", {}), -1);

    // A name that would leave the game folder finds nothing.
    EXPECT_EQ(LoadModelBaseFromFile(before, "\\..\\..\\hero"), -1);
}

TEST_F(ModelLoadersTest, DebugLogLines) {
    yf::EnableDebugLog();
    m_folder.WritePack("data/dat.pak", ModelFiles("hero", {"walk"}));
    YFRenderObject object;
    ::testing::internal::CaptureStderr();
    LoadModelBaseFromPack(&object, "ghost");
    LoadModelBaseFromFile(&object, "ghost");
    LoadModelBaseFromPack(&object, "hero");
    LoadModelAnimFromPack(&object, "hero", "walk");
    const std::string log = ::testing::internal::GetCapturedStderr();
    char line[512];
    // The expected lines are built from the logger's own format strings, so rewording a message
    // does not break the test, while a wrong path or name does.
    std::snprintf(line, sizeof line, yf::kLogPakOpenFailed, "data\\dat.pak", "testmodelghost_base.dat");
    EXPECT_NE(log.find(line), std::string::npos);
    std::snprintf(line, sizeof line, yf::kLogFileOpenFailed, "data\\dat\\testmodelghost_base.dat");
    EXPECT_NE(log.find(line), std::string::npos);
    std::snprintf(line, sizeof line, yf::kLogPakLoaded, "data\\dat.pak", "testmodelhero_base.dat");
    EXPECT_NE(log.find(line), std::string::npos);
    // The animation read from the pack is expected under kLogFileLoaded, with the member name
    // alone.
    std::snprintf(line, sizeof line, yf::kLogFileLoaded, "testmodelhero_walk.dat");
    EXPECT_NE(log.find(line), std::string::npos);
}

} // namespace
