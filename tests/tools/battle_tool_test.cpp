// The battle tool: numbers read as atoi reads them and written back, the cell lookup, the
// spell and technique lists, the flag dumps, the pack cache, the save of the battle's unit
// parameters through its question and boxes, written whole or not at all, and the animation
// played on the battle screen with its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "app/yrfviewer_app.h"
#include "battle/battle_screen_state.h"
#include "battle/battle_state.h"
#include "file_size_limit.h"
#include "game/rules/battle_field.h"
#include "game/saves/flag_store.h"
#include "game_folder.h"
#include "io/binary_archive.h"
#include "io/file_streams.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "memory_file.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "screens/world_map_data.h"
#include "tools/battle_tool.h"
#include "tools/file_chooser.h"
#include "tools/save_param_file.h"
#include "tools/tool_command_queue.h"
#include "widget_fixture.h"

namespace {

using yf::platform::MessageBoxRecord;
using yf::platform::MessageBoxResult;
using yf::platform::Sjis;

// Records every box and answers with a chosen button (the default when none is chosen).
class AnsweringSink : public yf::platform::MessageBoxSink {
public:
    // Keeps a copy of the box and returns at once, so code that asks a question runs straight on
    // in a test.
    MessageBoxResult Show(const MessageBoxRecord& box, int defaultButton) override {
        m_boxes.push_back(box);
        return m_answer ? *m_answer : yf::platform::DefaultMessageBoxResult(box.buttons, defaultButton);
    }
    std::vector<MessageBoxRecord> m_boxes;
    // Once set, it answers every later box too, not just the next one, until a test changes it.
    std::optional<MessageBoxResult> m_answer;
};

// Binary mode keeps line ends as they are. A file that cannot be opened reads as empty, just like
// an empty file, so a comparison of two results proves something only if one is known to have
// content.
std::vector<uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs the battle tool without an engine or window, over the battle state singleton and a game
// folder of its own. The message box sink, the game root, the command queue and the pack cache are
// shared with other tests and are put back in TearDown; the battle state is not.
class BattleToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        yf::SetGameRoot(m_dir.Path());
        yf::platform::SetMessageBoxSink(&m_sink);
        YFQmBattleState& state = YFQmBattleState::Instance();
        // TearDown does not destroy the battle objects, so later tests in the same process find
        // them created and the field as it was left, including unit names changed by the parameter
        // save test.
        if (!state.IsCreated()) {
            ASSERT_EQ(state.CreateBattleObjects(), 1);
        }
        m_field = state.BattleField();
    }
    void TearDown() override {
        GetToolCommands().Clear();
        // The sink is a member of this fixture, so its pointer must be withdrawn before the
        // fixture is destroyed.
        yf::platform::SetMessageBoxSink(nullptr);
        YFPackManager::Instance().Clear();
        yf::SetGameRoot("");
    }
    // The 36 records of a unit set file, read back.
    std::vector<std::string> NamesIn(const std::string& path) {
        const std::vector<uint8_t> bytes = ReadBytes(path);
        yf::test::MemoryFile file = yf::test::MemoryFile::ForReading(bytes);
        YFFileInputStream stream(file.Get());
        YFBinaryArchive archive(stream);
        // Loading into a separate field leaves the live one untouched, so the two can be compared
        // afterwards.
        YFQmBattleField copy;
        copy.SerializeUnitSet(archive);
        std::vector<std::string> names;
        for (int u = 0; u < 36; ++u) {
            // Cleared for each unit, so a short name cannot keep the tail of a longer one before
            // it.
            char name[32] = {};
            copy.GetUnitName(u, name);
            names.emplace_back(name);
        }
        return names;
    }
    // Names of the live field in the same unit order, 0 to 35, as NamesIn gives for a file, so the
    // two vectors compare unit by unit.
    std::vector<std::string> FieldNames() const {
        std::vector<std::string> names;
        for (int u = 0; u < 36; ++u) {
            char name[32] = {};
            m_field->GetUnitName(u, name);
            names.emplace_back(name);
        }
        return names;
    }
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const MessageBoxRecord& b : m_sink.m_boxes)
            texts.push_back(b.text);
        return texts;
    }
    yf::test::GameFolder m_dir;
    AnsweringSink m_sink;
    YFQmBattleField* m_field = nullptr;
    CDialogBattle m_tool;
};

// Like atoi, the lookup skips leading blanks, stops at the first character that is no digit and
// takes text without digits as 0. So "abc" finds unit 0 and " 7x" unit 7, while 40 and -1 read
// well but name no unit, and both cells show "err".
TEST_F(BattleToolTest, CellLookupReadsLikeAtoiAndWritesTheNumberUsed) {
    struct Case {
        const char* typed;
        const char* shown;
        bool found;
    };
    for (const Case& c :
         {Case{"abc", "0", true}, Case{" 7x", "7", true}, Case{"40", "40", false}, Case{"-1", "-1", false}}) {
        m_tool.m_strLookupUnit = c.typed;
        m_tool.OnCellLookup();
        EXPECT_EQ(m_tool.m_strLookupUnit, c.shown) << c.typed;
        int32_t x = 0, y = 0;
        if (c.found) {
            // The expected cell comes from the battle state itself, so the test does not depend on
            // where the units stand.
            ASSERT_EQ(YFQmBattleState::Instance().GetUnitCell(std::atoi(c.shown), &x, &y), 1);
            EXPECT_EQ(m_tool.m_strCellX, std::to_string(x)) << c.typed;
            EXPECT_EQ(m_tool.m_strCellY, std::to_string(y)) << c.typed;
        } else {
            EXPECT_EQ(m_tool.m_strCellX, "err") << c.typed;
            EXPECT_EQ(m_tool.m_strCellY, "err") << c.typed;
        }
    }
}

TEST_F(BattleToolTest, KindRowsFillTheComboWithSpellsOrTechniquesByNumber) {
    ASSERT_EQ(m_tool.m_kinds.size(), 2u);
    m_tool.m_nKind = 0;
    m_tool.OnSelchangeKind();
    ASSERT_EQ(m_tool.m_techniques.size(), 20u);
    char name[100] = {};
    m_field->GetSpellName(3, name);
    EXPECT_EQ(m_tool.m_techniques[3], name);
    m_tool.m_nKind = 1;
    m_tool.OnSelchangeKind();
    // Techniques count from 1 to 30. The empty row 0 makes 31 entries and keeps the row equal to
    // the number; the 20 spells start at row 0 and need no such gap.
    ASSERT_EQ(m_tool.m_techniques.size(), 31u);
    EXPECT_EQ(m_tool.m_techniques[0], ""); // no technique 0
    // The buffer still holds the spell's name.
    std::memset(name, 0, sizeof name);
    m_field->GetSpecialName(30, name);
    EXPECT_EQ(m_tool.m_techniques[30], name);
    // Without this check two empty names would also count as a match.
    EXPECT_FALSE(m_tool.m_techniques[30].empty());
    // With no kind selected the combo must be emptied and not keep the techniques.
    m_tool.m_nKind = -1;
    m_tool.OnSelchangeKind();
    EXPECT_TRUE(m_tool.m_techniques.empty());
}

TEST_F(BattleToolTest, FlagDumpsEndTheirLinesWithCrLf) {
    // Puts a known name into the game flags, so the dump has at least one line to convert.
    YFQmFlagStore::Instance().InitGameInt("tool_test_flag", 7);
    m_tool.OnGameFlags();
    EXPECT_NE(m_tool.m_strOutput.find("tool_test_flag"), std::string::npos);
    std::string dump;
    YFQmFlagStore::Instance().DumpGameFlags(&dump);
    size_t lineFeeds = 0;
    for (size_t i = 0; i < m_tool.m_strOutput.size(); ++i)
        if (m_tool.m_strOutput[i] == '\n') {
            ++lineFeeds;
            // Guards the read of i - 1, which would wrap around for a line feed at the very start.
            ASSERT_GT(i, 0u);
            EXPECT_EQ(m_tool.m_strOutput[i - 1], '\r');
        }
    // Equal counts show that the conversion neither drops nor adds lines compared with the store's
    // own dump.
    EXPECT_EQ(lineFeeds, static_cast<size_t>(std::count(dump.begin(), dump.end(), '\n')));
    EXPECT_GT(lineFeeds, 0u);
    m_tool.OnSystemFlags();
    // The system dump replaces the text instead of being appended, so the game flag is gone.
    EXPECT_EQ(m_tool.m_strOutput.find("tool_test_flag"), std::string::npos);
}

TEST_F(BattleToolTest, WorldMapRoutesInTheirOrder) {
    YFQmWorldMapData& map = YFQmWorldMapData::Instance();
    // The map data is a singleton, so routes from elsewhere would shift the numbers expected
    // below. They are cleared again at the end because TearDown does not do it.
    map.ClearRoutes();
    m_tool.OnRoutes();
    EXPECT_EQ(m_tool.m_strOutput, "world map routes : \n");
    for (const auto& [a, b] : {std::pair{"fort", "port"}, std::pair{"hill", "village"}}) {
        auto route = std::make_unique<WorldMapRouteRecord>();
        route->m_strFirst = a;
        route->m_strSecond = b;
        ASSERT_EQ(map.AddRoute(std::move(route)), 1);
    }
    m_tool.OnRoutes();
    EXPECT_EQ(m_tool.m_strOutput, "world map routes : \n0: fort-port \n1: hill-village \n");
    map.ClearRoutes();
}

TEST_F(BattleToolTest, PackCacheIsEmptied) {
    m_dir.WritePack("data/par.pak", {{"a.map", {1, 2, 3}}});
    ASSERT_NE(YFPackManager::Instance().GetDirectory("data\\par.pak"), nullptr);
    // The directory lookup has put the pack into the cache; without an entry there the emptying
    // would prove nothing.
    ASSERT_GT(YFPackManager::Instance().GetCount(), 0);
    m_tool.OnClearPackCache();
    EXPECT_EQ(YFPackManager::Instance().GetCount(), 0);
}

TEST_F(BattleToolTest, ParameterSaveAsksBeforeReplacingAndWritesTheWholeSet) {
    // The save does not create folders: a path in a missing one is refused, as the next test
    // shows.
    std::filesystem::create_directories(m_dir.File("param"));
    SaveParamFileTo(m_field, "param\\set.par");
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{Sjis("セーブに成功")});
    EXPECT_EQ(m_sink.m_boxes.back().caption, "DATASAVE");
    EXPECT_EQ(NamesIn(m_dir.File("param/set.par")), FieldNames());
    const std::vector<uint8_t> first = ReadBytes(m_dir.File("param/set.par"));
    // 36 * 226 is 8136 bytes, so the set is also well above the 4096 byte limit used further down,
    // and that write has to stop part way.
    EXPECT_GT(first.size(), 36u * 226u);

    // Replacing: the question comes with Cancel preselected; the default keeps the file.
    m_field->Unit(0)->m_name[0] = 'Z';
    m_sink.m_boxes.clear();
    SaveParamFileTo(m_field, "PARAM\\Set.par");
    // The question is the only box: a declined save reports neither success nor failure.
    ASSERT_EQ(BoxTexts(), std::vector<std::string>{Sjis("上書きしますか？")});
    EXPECT_EQ(m_sink.m_boxes[0].caption, Sjis("確認"));
    EXPECT_EQ(m_sink.m_boxes[0].defaultButton, 1);
    EXPECT_EQ(ReadBytes(m_dir.File("param/set.par")), first);
    // OK replaces it (the same file, found without regard to case).
    m_sink.m_answer = MessageBoxResult::Ok;
    SaveParamFileTo(m_field, "PARAM\\Set.par");
    EXPECT_EQ(BoxTexts().back(), Sjis("セーブに成功"));
    // The field's first name now begins with 'Z', so a match proves that the new data was written.
    EXPECT_EQ(NamesIn(m_dir.File("param/set.par"))[0], FieldNames()[0]);
    // On a file system that respects case, a second file under the typed spelling would show up
    // here.
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("PARAM/Set.par")));

    // A write that fails part way leaves the old file whole and no other file beside it.
    const std::vector<uint8_t> before = ReadBytes(m_dir.File("param/set.par"));
    // Makes the new set differ from the one on disk, so the comparison below can tell them apart.
    m_field->Unit(0)->m_name[0] = 'Y';
    {
        // The block confines the limit to this one save. If it were not active the save would
        // succeed, hence the ASSERT.
        yf::test::FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.Active());
        SaveParamFileTo(m_field, "param\\set.par");
    }
    EXPECT_EQ(BoxTexts().back(), Sjis("セーブに失敗"));
    EXPECT_EQ(ReadBytes(m_dir.File("param/set.par")), before);
    // Counts the entries of the folder: the old set alone gives 1, and a leftover partial or
    // temporary file would make it 2.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.File("param")),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(BattleToolTest, ParameterSaveRefusesPathsItCannotWrite) {
    struct Case {
        const char* path;
    };
    // A folder that does not exist, a step up out of the game folder and an absolute path. Each
    // gives exactly one box, with no question before it.
    for (const Case& c : {Case{"nofolder\\set.par"}, Case{"..\\set.par"}, Case{"/tmp/set.par"}}) {
        m_sink.m_boxes.clear();
        SaveParamFileTo(m_field, c.path);
        EXPECT_EQ(BoxTexts(), std::vector<std::string>{Sjis("ファイルをOPENできません")}) << c.path;
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("set.par")));
    // The tool's button opens the chooser; cancelling it says the file dialog failed.
    SaveParamFileFromTool(m_field);
    ASSERT_NE(YFFileChooser::Current(), nullptr);
    // Closing the chooser does not show the box by itself; the answer is handled when the command
    // queue runs.
    YFFileChooser::CloseCurrent();
    GetToolCommands().RunPending();
    EXPECT_EQ(BoxTexts().back(), Sjis("ファイルOPEN失敗 にゃー？"));
}

// "使う" over a window manager whose state window may be a battle screen. No engine, and the
// program asked to quit: the camera's wait returns at once and the animation's wait reports
// quit, which the tool drops, so what the screen was given stays to be seen.
class BattleToolUseTest : public yf::test::WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        yf::platform::SetMessageBoxSink(&m_sink);
        YFQmBattleState& state = YFQmBattleState::Instance();
        if (!state.IsCreated()) {
            ASSERT_EQ(state.CreateBattleObjects(), 1);
        }
        // The kind comes first, as its handler rebuilds the list that m_nTechnique indexes.
        m_tool.m_nKind = 1;
        m_tool.OnSelchangeKind();
        m_tool.m_nTechnique = 21;
        // Texts with stray characters, so that reading them shows: once used, "abc" turns into "0"
        // and "12x" into "12".
        m_tool.m_strActor = "abc";
        m_tool.m_strTarget1 = "5";
        m_tool.m_strCellX = "12x";
        m_tool.m_strCellY = "3";
        GetApp()->m_bQuit = true;
    }
    void TearDown() override {
        // The flag belongs to the application, not to this fixture, and left set it would reach
        // whatever runs next.
        GetApp()->m_bQuit = false;
        WidgetTest::TearDown();
        // Withdrawn after the base TearDown, so a box raised while the widgets go still finds the
        // sink.
        yf::platform::SetMessageBoxSink(nullptr);
    }
    // Takes the raw pointer before the window manager receives the owner. The result can be used
    // until the state window is replaced and events are dispatched.
    YFQmBattleScreenState* OpenBattleScreen() {
        auto screenOwned = std::make_unique<YFQmBattleScreenState>();
        auto* screen = screenOwned.get();
        wm.SetStateWindow(screenOwned);
        EXPECT_EQ(YFQmBattleState::Instance().FindBattleScreenState(), screen);
        return screen;
    }
    AnsweringSink m_sink;
    CDialogBattle m_tool;
};

TEST_F(BattleToolUseTest, WithoutABattleScreenNothingIsReadOrPlayed) {
    m_tool.UseNow();
    EXPECT_TRUE(m_sink.m_boxes.empty());
    EXPECT_EQ(m_tool.m_strActor, "abc"); // not even read
    EXPECT_EQ(m_tool.m_strCellX, "12x");
}

TEST_F(BattleToolUseTest, WithoutAChosenSpellOrTechniqueABoxAsksForOne) {
    YFQmBattleScreenState* screen = OpenBattleScreen();
    // The choice is checked before the texts are read: the box appears, the actor text stays as
    // typed and no sub-state is started.
    m_tool.m_nTechnique = -1;
    m_tool.UseNow();
    ASSERT_EQ(m_sink.m_boxes.size(), 1u);
    EXPECT_EQ(m_sink.m_boxes[0].text, Sjis("特殊技を選んでね"));
    EXPECT_EQ(screen->m_nActiveKey, 0);
    EXPECT_EQ(m_tool.m_strActor, "abc");
}

TEST_F(BattleToolUseTest, PlaysTheChosenAnimationForTheTypedUnitsAndTurnsToTheActor) {
    // The first target is "5" from SetUp in each case; second and third are the texts of the other
    // two boxes, and targets is the full list the screen should receive.
    struct Case {
        int kind, number;
        const char *second, *third;
        std::vector<int32_t> targets;
        uint8_t special;
    };
    // In the second row " 7 " reads as 7 and is written back as "7", while the lone tab counts as
    // an empty box and adds no target.
    const Case cases[] = {
        {0, 5, "", "", {5}, 0},
        {1, 21, " 7 ", "\t", {5, 7}, 1},
        {1, 3, "x", "9", {5, 0, 9}, 1}, // a box with text is a target even when it reads as 0
    };
    for (const Case& c : cases) {
        YFQmBattleScreenState* screen = OpenBattleScreen();
        // The mode must differ from 1 beforehand, or the check after the call could not show that
        // the camera turned.
        ASSERT_NE(screen->GetMode(), 1);
        m_tool.m_nKind = c.kind;
        m_tool.OnSelchangeKind();
        m_tool.m_nTechnique = c.number;
        // The previous round wrote "0" back here. The cell texts need no reset, since "12" reads
        // the same as "12x".
        m_tool.m_strActor = "abc";
        m_tool.m_strTarget2 = c.second;
        m_tool.m_strTarget3 = c.third;
        m_tool.UseNow();
        EXPECT_TRUE(m_sink.m_boxes.empty());
        // Every number used is written back; the empty boxes stay empty.
        EXPECT_EQ(m_tool.m_strActor, "0");
        EXPECT_EQ(m_tool.m_strCellX, "12");
        EXPECT_EQ(m_tool.m_strTarget2, c.targets.size() > 1 ? std::to_string(c.targets[1]) : c.second);
        EXPECT_EQ(screen->m_effectTargets, c.targets) << c.number;
        EXPECT_EQ(screen->m_nEffectCellX, 12);
        EXPECT_EQ(screen->m_nEffectCellY, 3);
        EXPECT_EQ(screen->m_nActiveKey, kSubStateMagicAnim);
        // The first two arguments are the actor, 0 from "abc", and the first target, 5.
        EXPECT_EQ(screen->m_switchArgs[0], 0);
        EXPECT_EQ(screen->m_switchArgs[1], 5);
        EXPECT_EQ(screen->m_nEffectNumber, c.number);
        EXPECT_EQ(screen->m_nEffectDamage, 1);
        EXPECT_EQ(screen->m_bEffectTargetDead, 0);
        EXPECT_EQ(screen->m_bEffectIsSpecial, c.special);
        EXPECT_EQ(screen->GetMode(), 1); // the camera turned to the actor
        // Leaves the animation before the screen is taken away. Clearing the state window takes
        // full effect only with DispatchEvents, and each round needs the old screen gone before it
        // opens its own.
        screen->SwitchSubState(0, -1, -1, -1);
        wm.SetStateWindow(nullptr);
        wm.DispatchEvents(); // the screen goes
        EXPECT_EQ(YFQmBattleState::Instance().FindBattleScreenState(), nullptr);
    }
}

} // namespace
