// The model-set operations: a model set loaded from its files and saved again is the same
// record; saves go through a temporary file; the XSI entry points fail without touching
// anything; tool objects are deleted by index.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/anim/anim_object.h"
#include "root_fixture.h"
#include "tools/model_set_ops.h"

namespace {

using roottest::BoxObject;
using roottest::EngineRootTest;

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ModelSetTest : public EngineRootTest {
protected:
    void SetUp() override {
        EngineRootTest::SetUp();
        m_dir.Write("data/dat/readme.txt", "model files\n");
    }
    // An animation object in the game data with the given animation entries.
    void AddSet(const std::string& name, const std::vector<std::string>& anims) {
        auto set = std::make_unique<YFAnimObject>();
        set->m_name = name;
        set->m_baseAnim.m_name = "base";
        set->m_baseAnim.m_secondText = name + ".xsi";
        for (const std::string& a : anims) {
            YFAnimEntry entry;
            entry.m_name = a;
            entry.m_secondText = name + "_" + a + ".xsi";
            set->m_anims.push_back(entry);
        }
        m_engine->m_gameData.m_objects.Add(set.release(), name);
    }
    // A loaded render object in the reference manager's list.
    void Load(const std::string& name) {
        YFRenderObjectReferenceManager::Instance().GetObjects().Add(
            BoxObject(name, "box_model", 0xFF2040A0, {1.0f, 2.0f, 3.0f}).release(), name);
    }
    std::string File(const std::string& relative) const { return m_dir.Path() + "/" + relative; }
    YFNamedObjectList<YFRenderObject>& Loaded() {
        return YFRenderObjectReferenceManager::Instance().GetObjects();
    }
};

TEST_F(ModelSetTest, ALoadedObjectSavedAndReadBackIsTheSameRecord) {
    Load("box");
    ASSERT_EQ(SaveRenderObject("box", "data\\dat\\testmodelbox_base.dat"), 1);
    const std::string written = ReadFile(File("data/dat/testmodelbox_base.dat"));
    ASSERT_FALSE(written.empty());
    UnloadRenderObject("box");
    ASSERT_EQ(Loaded().Find("box"), nullptr);

    // Only "base" among the entries: no animation file is asked for.
    AddSet("box", {"base"});
    ASSERT_EQ(m_engine->LoadModelSet("box"), 1);
    ASSERT_NE(Loaded().Find("box"), nullptr);
    ASSERT_EQ(m_engine->SaveModelSet("box"), 1);
    const std::string saved = ReadFile(File("data/dat/testmodelbox.dat"));
    EXPECT_EQ(saved.size(), written.size());
    // The saved set read back as the set's base file and saved again: the same record.
    m_dir.Write("data/dat/testmodelbox_base.dat", std::vector<uint8_t>(saved.begin(), saved.end()));
    ASSERT_EQ(m_engine->LoadModelSet("box"), 1);
    ASSERT_EQ(m_engine->SaveModelSet("box"), 1);
    EXPECT_EQ(ReadFile(File("data/dat/testmodelbox.dat")), saved);

    // Loading again replaces the loaded object.
    YFRenderObject* first = Loaded().Find("box");
    ASSERT_EQ(m_engine->LoadModelSet("box"), 1);
    EXPECT_EQ(Loaded().GetCount(), 1);
    EXPECT_NE(Loaded().Find("box"), nullptr);
    (void)first;
}

TEST_F(ModelSetTest, FailuresLeaveNoHalfWrittenFile) {
    Load("box");
    // A name that would leave the game folder, and a folder that does not exist.
    EXPECT_EQ(SaveRenderObject("box", "..\\outside.dat"), -1);
    EXPECT_EQ(SaveRenderObject("box", "data\\nothere\\x.dat"), -1);
    EXPECT_FALSE(std::filesystem::exists(File("../outside.dat")));
    // Nothing loaded under the name: nothing written.
    EXPECT_EQ(SaveRenderObject("nobody", "data\\dat\\nobody.dat"), -1);
    EXPECT_FALSE(std::filesystem::exists(File("data/dat/nobody.dat")));
    // An existing file is replaced whole; no temporary file stays beside it.
    m_dir.Write("data/dat/testmodelbox.dat", "old");
    ASSERT_EQ(m_engine->SaveModelSet("box"), 1);
    EXPECT_NE(ReadFile(File("data/dat/testmodelbox.dat")), "old");
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(File("data/dat")))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 2u); // readme and the model
}

TEST_F(ModelSetTest, XsiEntryPointsFailAndConvertFollows) {
    EXPECT_EQ(m_engine->ImportXsiModel("box", "base", "", "box.xsi", 1, 0), kToolFail);
    EXPECT_EQ(m_engine->ImportXsiObject("a.xsi", "", 1.0f), kToolFail);
    EXPECT_LT(kToolFail, 0);

    AddSet("walker", {"walk"});
    AddSet("statue", {});
    Load("walker");
    m_engine->ImportModelSetXsi("walker");
    EXPECT_NE(Loaded().Find("walker"), nullptr); // nothing changed
    // With an animation entry the conversion fails; without, it succeeds; neither writes a file
    // and both unload the object first.
    EXPECT_EQ(m_engine->ConvertModelSetXsiToDat("walker"), -1);
    EXPECT_EQ(Loaded().Find("walker"), nullptr);
    Load("statue");
    EXPECT_EQ(m_engine->ConvertModelSetXsiToDat("statue"), 1);
    EXPECT_EQ(Loaded().Find("statue"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(File("data/dat/testmodelstatue_base.dat")));
    EXPECT_EQ(m_engine->ConvertModelSetXsiToDat("nobody"), -1);
    EXPECT_EQ(m_engine->LoadModelSet("nobody"), -1);
}

TEST_F(ModelSetTest, ToolObjectsAndTheToolMap) {
    for (int32_t bad : {-1, 0, 1})
        EXPECT_EQ(m_engine->DeleteToolObject(bad), kToolFail) << bad;
    EXPECT_EQ(m_engine->SaveToolMap(), -1); // nothing under "map"

    Place(BoxObject("crate", "m", 0xFFFFFFFF, {0, 0, 0}));
    Place(BoxObject("map", "m", 0xFFFFFFFF, {0, 0, 0}));
    m_engine->m_placedObjects.FindByName("map")->m_name = "field.xsi";
    ASSERT_EQ(m_engine->SaveToolMap(), 1);
    EXPECT_TRUE(std::filesystem::exists(File("data/dat/testmap_field.dat")));
    EXPECT_EQ(m_engine->DeleteToolObject(2), kToolFail);
    EXPECT_EQ(m_engine->DeleteToolObject(0), 0);
    ASSERT_EQ(m_engine->m_placedObjects.GetCount(), 1);
    EXPECT_EQ(m_engine->m_placedObjects.GetAt(0)->m_name, "field.xsi");
}

} // namespace
