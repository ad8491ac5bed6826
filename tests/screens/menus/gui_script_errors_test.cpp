// Bad calls of the screen block's functions: each shows its exact box and returns its error
// result; none opens a screen.
#include "screen_fixture.h"

namespace {

using yf::test::ScreenFixture;

// Runs script calls that must be refused through the fixture's Lua state and compares the boxes
// they raise, and in the first test also the value left in r. The first test needs no gallery
// open, the second opens one, because adding a memory checks its argument types, then the window,
// before it judges the words.
class GuiScriptErrorsTest : public ScreenFixture {};

TEST_F(GuiScriptErrorsTest, EachBadCallShowsItsTextAndReturnsItsErrorResult) {
    // The result is compared as text, so a call that returns nothing gives "nil". The option wait
    // gives "0" here as it does after a normal close, so only the box tells the two apart. In the
    // last two rows 13 arguments fail at the absent 14th, while 14 good ones get as far as the
    // missing gallery.
    const struct {
        const char* call;
        const char* box;
        const char* result;
    } cases[] = {
        {"r = yfGuiSelection('a', {})", "Script Err at qm_selection : parameter not string", "error"},
        {"r = yfGuiSelection({}, 'a')", "Script Err at qm_selection : parameter not string", "error"},
        {"r = yfGuiSelection({})", "Script Err at qm_selection : parameter not string", "error"},
        {"r = yfGuiSelection('a', {}, 'b')", "Script Err at qm_selection : parameter not string", "error"},
        {"r = yfGuiSelection('a', 'b', 'c', {}, 'd')", "Script Err at qm_selection : parameter not string",
         "error"},
        {"r = yfGuiSelection('a')", "Script Err at qm_selection : parameter not string", "error"},
        {"r = yfGuiSelection()", "Script Err at qm_selection : parameter not string", "error"},
        {"r = yfGameLoadWait(1)", "Script Err at game_load_wait : bad arguments num = 1", "error"},
        {"r = yfGameInitEquipments(1)", "Script Err at init_equip : bad arguments num = 1", "nil"},
        {"r = yfGameInitCharParams('x')", "Script Err at init_char_params : bad arguments num = 1", "nil"},
        {"r = yfOptionModeWait(2)", "Script Err at option_mode_wait : bad arguments num = 1", "0"},
        {"r = yfGuiChooseDifficultyWait(1, 2)",
         "Script Err at gui_choose_difficulty_wait : bad arguments num = 2", "error"},
        {"r = yfMemoriesInit(1)", "Script Err at memories_init : bad arguments num = 1", "nil"},
        {"r = yfMemoriesEnd(1)", "Script Err at memories_end : bad arguments num = 1", "nil"},
        {"r = yfMemoriesHide(1)", "Script Err at memories_hide : bad arguments num = 1", "nil"},
        {"r = yfMemoriesWait(1)", "Script Err at memories_wait : bad arguments num = 1", "error"},
        {"r = yfMemoriesAddMemory('common', 'seen', 'deco', 'a.pic', 'e', 'f', 0, 0, 1, 1, 0, 0, 1)",
         "Script Err at memories_add_memory : bad arg(14) type : not number", "nil"},
        {"r = yfMemoriesAddMemory('common', 'seen', 'deco', 'a.pic', 'e', 'f', 0, 0, 1, 1, 0, 0, 1, 1)",
         "Script Err at memories_add_memory : null memories win", "nil"},
    };
    for (const auto& c : cases) {
        m_sink.Clear();
        // Without this reset, a call that assigned nothing could pass on the "error" left by the
        // row before.
        Exec("r = nil");
        Exec(c.call);
        // Comparing the whole list also fails a call that shows a second box.
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box}) << c.call;
        EXPECT_EQ(Global("r"), c.result) << c.call;
    }
    EXPECT_EQ(YFWindowManager::Instance().m_pStateWindow, nullptr);
    EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(GuiScriptErrorsTest, MemoriesRefuseUnknownPagesAndSeenWords) {
    Exec("yfMemoriesInit()");
    // Each row has one wrong word, differing only in its capital, so the match is case-sensitive;
    // 'nel' is a valid page, which lets the second row reach the seen check.
    const struct {
        const char* call;
        const char* box;
    } cases[] = {
        {"yfMemoriesAddMemory('Common', 'seen', 'deco', 'a.pic', 'e', 'f', 0, 0, 1, 1, 0, 0, 1, 1)",
         "Script Err at memories_add_memory : bad page<Common>"},
        {"yfMemoriesAddMemory('nel', 'Seen', 'deco', 'a.pic', 'e', 'f', 0, 0, 1, 1, 0, 0, 1, 1)",
         "Script Err at memories_add_memory : bad seen flag<Seen>"},
    };
    for (const auto& c : cases) {
        m_sink.Clear();
        Exec(c.call);
        EXPECT_EQ(Boxes(), std::vector<std::string>{c.box}) << c.call;
    }
    // Closes the gallery opened above and gives it a frame to go before the fixture is torn down.
    Exec("yfMemoriesEnd()");
    Frames(1);
}

} // namespace
