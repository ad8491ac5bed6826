// The animation tool on the running shell: the lists, a sequence played or made the base
// animation of the scene's first character, and the batches of model sets with their progress
// dialog, run one model set per pass.
#include <fstream>
#include <iterator>

#include "engine/anim/anim_object.h"
#include "engine/anim/anim_sequence.h"
#include "engine/model/render_object_reference_manager.h"
#include "memory_file.h"
#include "root_fixture.h"
#include "runtime/run_log.h"
#include "shell_fixture.h"
#include "tools/animation_tool.h"
#include "tools/model_set_ops.h"
#include "tools/progress_dialog.h"
#include "tools/tool_command_queue.h"
#include "world/characters/character_object.h"

namespace {

using roottest::BoxObject;

// Plays the part of the frame loop for the animation dialog: StartBatch only queues work, and
// nothing is handled until RunPasses drains the command queue. Game data supplies the defined
// names and the reference manager the loaded ones. The dialog keeps its own copy of both from
// ShowWindow until a refresh, so a test adds its objects before showing the window, or afterwards
// to prove that no refresh took place. Outcomes are read from the message boxes, the reference
// manager and the run log, which must be opened before the lines a test wants are written.
class AnimationToolTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // A fatal failure here ends SetUp, and the test body is then not run, so no test works on
        // a shell that did not start.
        ASSERT_TRUE(Start());
        m_engine = Get3DEngine();
        // With this file in place data/dat exists before AddModelSet and the save batch write
        // models there.
        m_dir.Write("data/dat/readme.txt", "model files\n");
        // The tests select sequences by number and the list keeps the order of adding: walk is 0,
        // idle is 1. The idle sequence has no steps, which gives the case of an empty info text.
        AddSequence("walk", {{"s0", "tam", "walk"}, {"s1", "tam_hair", "sway"}});
        AddSequence("idle", {});
    }
    void TearDown() override {
        // The queue and the run log are reached through free functions and are not part of the
        // fixture, so work or an open log left by a test that stopped early would reach the next
        // one.
        GetToolCommands().Clear();
        yf::CloseRunLog();
        ShellFixture::TearDown();
    }
    // One row for AddSequence. {"s0", "tam", "walk"} as the first step is shown by the dialog as
    // "[0] s0 : tam - walk".
    struct Step {
        const char* name;
        const char* object;
        const char* anim;
    };
    void AddSequence(const std::string& name, const std::vector<Step>& steps) {
        auto sequence = std::make_unique<YFAnimSequence>();
        sequence->m_name = name;
        sequence->m_length = 30.0f;
        for (const Step& s : steps) {
            auto step = std::make_unique<YFAnimSeqStep>();
            step->m_stepName = s.name;
            step->m_objectName = s.object;
            step->m_animName = s.anim;
            sequence->m_steps.push_back(std::move(step));
        }
        // release() hands the sequence over to the list, so nothing here deletes it.
        m_engine->m_gameData.m_sequences.Add(sequence.release(), name);
    }
    // A model set in the game data whose base file exists.
    void AddModelSet(const std::string& name) {
        auto set = std::make_unique<YFAnimObject>();
        set->m_name = name;
        // This name is the suffix of the file saved below: for "tam" it is testmodeltam_base.dat.
        set->m_baseAnim.m_name = "base";
        m_engine->m_gameData.m_objects.Add(set.release(), name);
        // A save needs an object registered under the name, so a box is registered just long
        // enough to be written. After the unload the set is defined and has its file, but is not
        // loaded.
        Refs().Add(BoxObject(name, "box", 0xFF2040A0, {0, 0, 0}).release(), name);
        // A failed ASSERT returns from this helper only; the calling test records the failure and
        // goes on.
        ASSERT_EQ(SaveRenderObject(name, "data\\dat\\testmodel" + name + "_base.dat"), 1);
        UnloadRenderObject(name);
    }
    static YFNamedObjectList<YFRenderObject>& Refs() {
        return YFRenderObjectReferenceManager::Instance().GetObjects();
    }
    YFCharacterObject* AddCharacter() {
        auto* c = new YFCharacterObject();
        c->SetName("hero");
        c->m_pAnimData = &m_engine->m_gameData;
        // EXPECT rather than ASSERT, because the fatal form can only be used in functions
        // returning void.
        EXPECT_NE(m_engine->m_characters.Register(c, "hero"), 0);
        return c;
    }
    // Builds flags parallel to names, whatever order the dialog lists them in: names {"ren",
    // "tam"} with "tam" chosen give {false, true}. A chosen name that is not listed selects
    // nothing and raises no failure.
    void Select(std::vector<bool>& selected, const std::vector<std::string>& names,
                const std::vector<std::string>& chosen) {
        selected.assign(names.size(), false);
        for (size_t i = 0; i < names.size(); ++i)
            for (const std::string& c : chosen)
                if (names[i] == c)
                    selected[i] = true;
    }
    // Runs the queued passes until no work is left; the number of passes.
    int RunPasses() {
        int passes = 0;
        // The bound of 50 keeps a batch that queues itself again without end from hanging the
        // test; work is then still left in the queue.
        while (GetToolCommands().HasWork() && passes < 50) {
            GetToolCommands().RunPending();
            ++passes;
        }
        return passes;
    }
    // Closes the log before reading it, so the file is complete but later output no longer reaches
    // it. The rfind from position 0 keeps only lines that begin with the prefix. A log that was
    // never opened gives an empty list.
    std::vector<std::string> LogLines(const std::string& prefix) {
        yf::CloseRunLog();
        std::ifstream in(m_dir.File("run.log"));
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }
    YF3DEngine* m_engine = nullptr;
    CDialogAnimation m_tool;
};

TEST_F(AnimationToolTest, ListsAndTheStepsOfASequence) {
    AddModelSet("tam");
    // Added in reverse order so that the sorting of the loaded names shows. AddModelSet has
    // unloaded "tam", which is why it appears among the defined names only.
    Refs().Add(BoxObject("zz", "box", 0xFF2040A0, {0, 0, 0}).release(), "zz");
    Refs().Add(BoxObject("aa", "box", 0xFF2040A0, {0, 0, 0}).release(), "aa");
    m_tool.ShowWindow(true);
    EXPECT_EQ(m_tool.m_definedNames, std::vector<std::string>{"tam"});
    EXPECT_EQ(m_tool.m_loadedNames, (std::vector<std::string>{"aa", "zz"})); // sorted
    EXPECT_EQ(m_tool.m_sequenceNames, (std::vector<std::string>{"walk", "idle"}));

    m_tool.m_nSequenceSel = 0;
    m_tool.OnSelchangeSequence();
    EXPECT_EQ(m_tool.m_strInfo, "[0] s0 : tam - walk\n[1] s1 : tam_hair - sway\n");
    // A sequence without steps must clear the text left by the one before it.
    m_tool.m_nSequenceSel = 1;
    m_tool.OnSelchangeSequence();
    EXPECT_EQ(m_tool.m_strInfo, "");
    // An index past the sequences changes nothing.
    m_tool.m_strInfo = "kept";
    m_tool.m_nSequenceSel = 5;
    m_tool.OnSelchangeSequence();
    EXPECT_EQ(m_tool.m_strInfo, "kept");
}

TEST_F(AnimationToolTest, RunAndBaseAnimationOnTheFirstCharacter) {
    m_tool.ShowWindow(true);
    m_tool.m_nSequenceSel = 0;
    m_tool.m_strWeapon = "sword1";
    // No character in the scene: nothing.
    m_tool.OnRunAnimation();

    YFCharacterObject* hero = AddCharacter();
    m_tool.OnRunAnimation();
    // The run's start time passes through float, so the expected value is rounded the same way
    // before the exact comparison. The base animation's start below is compared with the unrounded
    // time.
    const double t = static_cast<float>(m_engine->GetMotionTime());
    EXPECT_EQ(hero->m_strPlayAnim, "walk");
    EXPECT_DOUBLE_EQ(hero->m_dPlayAnimStart, t + 1.0);
    EXPECT_EQ(hero->m_strWeaponName, "sword1");
    EXPECT_NE(hero->m_pShadow, nullptr);

    // The character still carries "sword1" from the run, which makes the removal visible.
    m_tool.m_strWeapon.clear();
    m_tool.m_nSequenceSel = 1;
    m_tool.OnSetBaseAnimation();
    EXPECT_EQ(hero->m_strBaseAnim, "idle");
    EXPECT_DOUBLE_EQ(hero->m_dBaseAnimStart, m_engine->GetMotionTime());
    EXPECT_EQ(hero->m_strWeaponName, ""); // an empty text takes the weapon away
    // Without a selection nothing changes.
    m_tool.m_nSequenceSel = -1;
    m_tool.OnSetBaseAnimation();
    EXPECT_EQ(hero->m_strBaseAnim, "idle");
}

TEST_F(AnimationToolTest, BinaryLoadSkipsALoadedSetAndEndsAtOneHundred) {
    AddModelSet("tam");
    AddModelSet("ren");
    // AddModelSet unloaded "tam"; registering it again makes it both defined and loaded, while
    // "ren" is only defined.
    Refs().Add(BoxObject("tam", "box", 0xFF2040A0, {0, 0, 0}).release(), "tam");
    // Opened before StartBatch, since the dialog logs its opening and the first 10% there.
    ASSERT_TRUE(yf::OpenRunLog(m_dir.File("run.log")));
    m_tool.ShowWindow(true);
    Select(m_tool.m_definedSelected, m_tool.m_definedNames, {"tam", "ren"});
    m_tool.StartBatch(CDialogAnimation::Batch::BinaryLoad);
    ASSERT_TRUE(m_tool.IsBatchRunning());
    ASSERT_EQ(CDialogProgress::Open().size(), 1u);
    EXPECT_EQ(CDialogProgress::Open()[0]->PercentText(), "10%");
    // The tool takes no input while its batch runs; a second batch does not start.
    EXPECT_FALSE(m_tool.IsWindowEnabled());
    EXPECT_TRUE(Boxes().empty()); // the items wait for the passes between frames

    EXPECT_EQ(RunPasses(), 2); // one model set per pass
    EXPECT_FALSE(m_tool.IsBatchRunning());
    EXPECT_TRUE(CDialogProgress::Open().empty());
    EXPECT_TRUE(m_tool.IsWindowEnabled());
    EXPECT_EQ(Boxes(), std::vector<std::string>{Sjis("オブジェクト <tam> は既にロードされています。")});
    EXPECT_NE(Refs().Find("ren"), nullptr);
    // The exact list also shows that the first of the two passes logs no percentage of its own.
    EXPECT_EQ(LogLines("tool progress "),
              (std::vector<std::string>{"tool progress open", "tool progress 10%", "tool progress 100%",
                                        "tool progress close"}));
    // The lists were refreshed.
    EXPECT_EQ(m_tool.m_loadedNames, (std::vector<std::string>{"ren", "tam"}));
}

TEST_F(AnimationToolTest, BinarySaveGoesOnAfterAFailureAndKeepsTheLists) {
    Refs().Add(BoxObject("tam", "box", 0xFF2040A0, {0, 0, 0}).release(), "tam");
    // A name whose file would lie outside the game folder: the save is refused.
    Refs().Add(BoxObject("x\\..\\..\\..\\out", "box", 0xFF2040A0, {0, 0, 0}).release(), "x\\..\\..\\..\\out");
    m_tool.ShowWindow(true);
    ASSERT_EQ(m_tool.m_loadedNames.size(), 2u);
    m_tool.m_loadedSelected.assign(2, true);
    m_tool.StartBatch(CDialogAnimation::Batch::BinarySave);
    // Registered after the dialog made its lists, so a refresh would raise the count from 2 to 3.
    Refs().Add(BoxObject("new", "box", 0xFF2040A0, {0, 0, 0}).release(), "new");
    // The log opens after the batch has started, so the lines from the start are not in it; only
    // the final 100% is looked for.
    ASSERT_TRUE(yf::OpenRunLog(m_dir.File("run.log")));
    EXPECT_EQ(RunPasses(), 2);
    EXPECT_EQ(Boxes(),
              std::vector<std::string>{Sjis("オブジェクト <x\\..\\..\\..\\out> はセーブできませんでした。")});
    std::ifstream saved(m_dir.File("data/dat/testmodeltam.dat"), std::ios::binary);
    EXPECT_TRUE(saved.good());
    // Reaching 100% shows that the refused save did not end the batch early.
    EXPECT_FALSE(LogLines("tool progress 100%").empty());
    // Not refreshed after a save: the object loaded meanwhile is not listed.
    EXPECT_EQ(m_tool.m_loadedNames.size(), 2u);
}

TEST_F(AnimationToolTest, XsiBatchesLoadNothingAndConversionsFail) {
    AddModelSet("tam");
    m_tool.ShowWindow(true);
    Select(m_tool.m_definedSelected, m_tool.m_definedNames, {"tam"});
    m_tool.StartBatch(CDialogAnimation::Batch::XsiLoad);
    // The queue must be drained here, as a second batch does not start while one is running.
    RunPasses();
    EXPECT_EQ(Refs().Find("tam"), nullptr);
    EXPECT_TRUE(Boxes().empty());
    // With an animation entry the conversion fails (no XSI reader) and says so.
    m_engine->m_gameData.FindObject("tam")->m_anims.push_back(YFAnimEntry{});
    m_engine->m_gameData.FindObject("tam")->m_anims.back().m_name = "walk";
    // Selected again, so the conversion does not depend on what the first batch left selected.
    Select(m_tool.m_definedSelected, m_tool.m_definedNames, {"tam"});
    m_tool.StartBatch(CDialogAnimation::Batch::XsiToDat);
    RunPasses();
    EXPECT_EQ(Boxes(), std::vector<std::string>{Sjis("オブジェクト <tam> はコンバートできませんでした。")});
}

TEST_F(AnimationToolTest, UnloadStopsAtANameThatIsNotLoaded) {
    for (const char* name : {"aa", "bb", "cc"})
        Refs().Add(BoxObject(name, "box", 0xFF2040A0, {0, 0, 0}).release(), name);
    m_tool.ShowWindow(true);
    m_tool.m_loadedSelected.assign(3, true);
    UnloadRenderObject("bb"); // gone since the list was made
    // Unloading works at once, without passes. The names are taken in list order: "aa" goes, "bb"
    // is missing and raises the box, and "cc" is never reached.
    m_tool.OnUnload();
    EXPECT_EQ(Boxes(), std::vector<std::string>{Sjis("オブジェクト <bb> がありません。")});
    EXPECT_EQ(Refs().Find("aa"), nullptr);
    EXPECT_NE(Refs().Find("cc"), nullptr);
    // Not refreshed.
    EXPECT_EQ(m_tool.m_loadedNames.size(), 3u);
}

TEST_F(AnimationToolTest, ManagementModeSwitchesTheManagementButtons) {
    EXPECT_FALSE(m_tool.IsControlEnabled(CDialogAnimation::kBinarySave));
    EXPECT_FALSE(m_tool.IsControlEnabled(CDialogAnimation::kXsiToDat));
    m_tool.m_bManagementMode = true;
    // Setting the member alone does not switch the buttons; the handler applies it.
    m_tool.OnManagementMode();
    EXPECT_TRUE(m_tool.IsControlEnabled(CDialogAnimation::kBinarySave));
    EXPECT_TRUE(m_tool.IsControlEnabled(CDialogAnimation::kXsiToDat));
    EXPECT_FALSE(m_tool.IsControlEnabled(CDialogAnimation::kXsiLoad));
    m_tool.m_bManagementMode = false;
    m_tool.OnManagementMode();
    // The XSI load button stays off in both modes. The id in the message tells which button
    // failed.
    for (int id : {CDialogAnimation::kBinarySave, CDialogAnimation::kXsiToDat, CDialogAnimation::kXsiLoad,
                   CDialogAnimation::kAutoLoad})
        EXPECT_FALSE(m_tool.IsControlEnabled(id)) << id;
    EXPECT_TRUE(m_tool.IsControlEnabled(CDialogAnimation::kBinaryLoad));
}

} // namespace
