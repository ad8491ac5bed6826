/*
 * Runs the flag functions from a real Lua state and checks both what the script receives and which
 * message boxes appear. Script calls go to the one shared flag store, where game and system flags,
 * and ints and strings, are kept apart; the tests then look at the result through further script
 * calls or directly in the store. Because that store, the game root and the box sink outlive a
 * single test, the fixture sets them up before each test and resets them afterwards. Fetching the
 * box texts also empties the recording, so a check covers what happened since the previous one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "game/saves/flag_store.h"
#include "game/script/flag_script_functions.h"
#include "io/game_path.h"
#include "memory_file.h"
#include "platform/dialog/message_box.h"
#include "runtime/lua_adapter.h"
#include "script_probes.h"

namespace lua = yf::lua;

namespace {

using yf::platform::RecordingMessageBoxSink;
using yf::test::ByteBuilder;
using yf::test::TempDir;

// A script state with the flag functions, an empty flag store, a recording box sink and a game
// folder of its own.
class FlagScript : public testing::Test {
protected:
    // The store is emptied and the root and sink are redirected before any script can run. The
    // ASSERT keeps a failed Lua state from being passed on to the library and registration calls.
    void SetUp() override {
        ClearFlags();
        yf::SetGameRoot(m_dir.Path());
        yf::platform::SetMessageBoxSink(&m_boxes);
        L = lua::Open(200);
        ASSERT_NE(L, nullptr);
        lua::OpenBaseLib(L);
        RegisterScriptFlagFunctions(L);
    }
    // The sink is a pointer to a fixture member and the root names the fixture's own folder, so
    // both are reset before those members are destroyed. Clearing the flags keeps them from
    // leaking into the next test.
    void TearDown() override {
        lua::Close(L);
        yf::platform::SetMessageBoxSink(nullptr);
        yf::SetGameRoot("");
        ClearFlags();
    }

    // The four kinds of flags have separate clear calls; leaving one out would let its flags
    // survive into the next case, where an init of the same name would be refused.
    static void ClearFlags() {
        YFQmFlagStore& flags = YFQmFlagStore::Instance();
        flags.ClearGameInts();
        flags.ClearGameStrings();
        flags.ClearSystemInts();
        flags.ClearSystemStrings();
    }
    static YFQmFlagStore& Flags() { return YFQmFlagStore::Instance(); }

    // Runs a statement; the script must go on (no script error).
    void Run(const std::string& code) {
        // A refused flag call shows a box but raises no Lua error, so kOk is expected for it too.
        // Resetting the stack drops whatever the statement left behind, so repeated runs do not
        // pile up values.
        EXPECT_EQ(lua::DoString(L, code.c_str()), lua::kOk) << code << ": " << lua::LastError(L);
        lua_settop(L, 0);
    }

    // The value of an expression as "type value" ("number 0", "string ", "nil").
    std::string Eval(const std::string& expression) { return yf::test::EvalAsText(L, expression); }

    // The texts of the boxes shown since the last call.
    std::vector<std::string> Boxes() { return yf::test::BoxTexts(m_boxes, true); }

    // Reads the store directly, so the result does not depend on the script getter being right. A
    // missing flag fails the check and yields -999.
    int32_t GameInt(const std::string& name) {
        int32_t value = -999;
        EXPECT_EQ(Flags().GetGameInt(name, &value), kFlagOk) << name;
        return value;
    }

    TempDir m_dir;
    RecordingMessageBoxSink m_boxes;
    lua_State* L = nullptr;
};

using Texts = std::vector<std::string>;

TEST_F(FlagScript, RegistersAllTwentyFunctions) {
    // In Lua an unregistered name is nil, so type() would answer "nil" for it. The expected text
    // starts with "string" because type() itself returns a string.
    for (const char* name :
         {"yfQmFlagClearAll",     "yfQmFlagInitInt",          "yfQmFlagSetInt",        "yfQmFlagGetInt",
          "yfQmFlagIsIntExist",   "yfQmFlagInitStr",          "yfQmFlagSetStr",        "yfQmFlagGetStr",
          "yfQmFlagIsStrExist",   "yfQmSystemFlagClearAll",   "yfQmSystemFlagInitInt", "yfQmSystemFlagSetInt",
          "yfQmSystemFlagGetInt", "yfQmSystemFlagIsIntExist", "yfQmSystemFlagInitStr", "yfQmSystemFlagSetStr",
          "yfQmSystemFlagGetStr", "yfQmSystemFlagIsStrExist", "yfQmSystemFlagLoad",    "yfQmSystemFlagSave"})
        EXPECT_EQ(Eval(std::string("type(") + name + ")"), "string function") << name;
}

TEST_F(FlagScript, SetBeforeInitShowsTheBoxAndCreatesNothing) {
    // Run also requires that the script goes on after the refusal. Setting a flag never creates
    // it; an init has to come first.
    Run("yfQmFlagSetInt('x', 3)");
    EXPECT_EQ(Boxes(), Texts{"Script Err at flag_set_int : int flag<x> not initialized."});
    EXPECT_FALSE(Flags().IsGameIntExist("x"));
}

TEST_F(FlagScript, StoreRefusalsShowTheirBoxAndReturnTheErrorResult) {
    struct Case {
        const char* setup;
        const char* call;
        const char* result; // as Eval gives it
        const char* box;
    };
    // An empty setup leaves the store empty, so the call meets a missing flag; the other setups
    // create the flag that a second init then collides with. Refused inits and sets return nil,
    // while refused getters still return a value of their own type: 0 for ints, an empty string
    // for strings.
    const Case cases[] = {
        {"yfQmFlagInitInt('x', 1)", "yfQmFlagInitInt('x', 2)", "nil",
         "Script Err at flag_init_int : int flag<x> already exists."},
        {"", "yfQmFlagGetInt('x')", "number 0", "Script Err at flag_get_int : int flag<x> not initialized."},
        {"yfQmFlagInitStr('s', 'a')", "yfQmFlagInitStr('s', 'b')", "nil",
         "Script Err at flag_init_str : string flag<s> already exists."},
        {"", "yfQmFlagSetStr('s', 'b')", "nil",
         "Script Err at flag_set_str : string flag<s> not initialized."},
        {"", "yfQmFlagGetStr('s')", "string ",
         "Script Err at flag_get_str : string flag<s> not initialized."},
        {"yfQmSystemFlagInitInt('v', 1)", "yfQmSystemFlagInitInt('v', 2)", "nil",
         "Script Err at sysflag_init_int : int sys-flag<v> already exists."},
        {"", "yfQmSystemFlagSetInt('v', 2)", "nil",
         "Script Err at sysflag_set_int : int sys-flag<v> not initialized."},
        {"", "yfQmSystemFlagGetInt('v')", "number 0",
         "Script Err at sysflag_get_int : int sys-flag<v> not initialized."},
        {"yfQmSystemFlagInitStr('w', 'a')", "yfQmSystemFlagInitStr('w', 'b')", "nil",
         "Script Err at sysflag_init_str : string sys-flag<w> already exists."},
        {"", "yfQmSystemFlagSetStr('w', 'b')", "nil",
         "Script Err at sysflag_set_str : string sys-flag<w> not initialized."},
        {"", "yfQmSystemFlagGetStr('w')", "string ",
         "Script Err at sysflag_get_str : string sys-flag<w> not initialized."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // The cases reuse the same names, so a flag left from the case before would change the
        // outcome.
        ClearFlags();
        Run(c.setup);
        // Proves that the setup ran without complaint and empties the recording, so the box found
        // after the call belongs to the call.
        EXPECT_EQ(Boxes(), Texts{});
        EXPECT_EQ(Eval(c.call), c.result);
        EXPECT_EQ(Boxes(), Texts{c.box});
    }
    // The refused inits kept the first values; the refused sets created nothing.
    ClearFlags();
    // All three calls are in one chunk, so the last one is reached just because the refused second
    // init does not stop the script.
    Run("yfQmFlagInitInt('x', 1) yfQmFlagInitInt('x', 2) yfQmFlagSetStr('s', 'b')");
    EXPECT_EQ(GameInt("x"), 1);
    EXPECT_FALSE(Flags().IsGameStringExist("s"));
}

TEST_F(FlagScript, ArgumentErrorsShowTheCheckersReasonAndChangeNothing) {
    // Created directly in the store with value 4. The getter called with an extra argument must
    // answer 0 and not 4, which shows that bad arguments are refused without handing out the
    // flag's value.
    Flags().InitGameInt("keep", 4);
    struct Case {
        const char* call;
        const char* result;
        const char* box;
    };
    // Two kinds of complaint are told apart. Surplus arguments are reported by their total number,
    // such as "num = 2", while a missing or wrongly typed one is reported by its position, such as
    // "bad arg(2)". Load and save answer the text "failed" here, as they do when the file
    // operation itself fails.
    const Case cases[] = {
        // A missing argument fails its kind test at its position.
        {"yfQmFlagInitInt('x')", "nil", "Script Err at flag_init_int : bad arg(2) type : not number"},
        {"yfQmFlagInitInt('x', 'seven')", "nil",
         "Script Err at flag_init_int : bad arg(2) type : not number"},
        {"yfQmFlagGetInt('keep', 1)", "number 0", "Script Err at flag_get_int : bad arguments num = 2"},
        {"yfQmFlagIsIntExist()", "number 0",
         "Script Err at flag_is_int_exist : bad arg(1) type : not string"},
        {"yfQmFlagIsStrExist({})", "number 0",
         "Script Err at flag_is_str_exist : bad arg(1) type : not string"},
        {"yfQmFlagGetStr(nil)", "string ", "Script Err at flag_get_str : bad arg(1) type : not string"},
        {"yfQmFlagClearAll(1)", "nil", "Script Err at flag_clear_all : bad arguments num = 1"},
        {"yfQmSystemFlagClearAll(1, 2)", "nil", "Script Err at sysflag_clear_all : bad arguments num = 2"},
        {"yfQmSystemFlagIsIntExist(1, 2)", "number 0",
         "Script Err at sysflag_is_int_exist : bad arguments num = 2"},
        {"yfQmSystemFlagLoad(1)", "string failed", "Script Err at load_system_flags : bad arguments num = 1"},
        {"yfQmSystemFlagSave('now')", "string failed",
         "Script Err at save_system_flags : bad arguments num = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(Eval(c.call), c.result);
        EXPECT_EQ(Boxes(), Texts{c.box});
    }
    EXPECT_FALSE(Flags().IsGameIntExist("x"));
    EXPECT_EQ(GameInt("keep"), 4);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("system.dat"))) << "the refused save wrote nothing";
}

TEST_F(FlagScript, NumbersAndStringsCoerceAndIntsTruncateTowardZero) {
    // Lua's usual conversions apply in both directions: the number 5 becomes the name "5", and the
    // string '7' becomes the value 7. The text 'seven' in the test above has no number form and is
    // refused.
    Run("yfQmFlagInitInt(5, '7')");
    EXPECT_EQ(GameInt("5"), 7) << "the number 5 names the flag \"5\"";
    EXPECT_EQ(Eval("yfQmFlagGetInt('5')"), "number 7");
    EXPECT_EQ(Eval("yfQmFlagIsIntExist(5)"), "number 1");

    struct Case {
        const char* value;
        int32_t expected;
    };
    // Fractions are cut toward zero, so -2.9 gives -2 where rounding down would give -3. Values
    // beyond 32 bits stop at the nearest limit instead of wrapping, as 1e20 does at 2147483647.
    // The lowest value is written as a subtraction because 2147483648 does not fit an int.
    const Case cases[] = {
        {"2.9", 2},
        {"-2.9", -2},
        {"'3.7'", 3},
        {"-0.5", 0},
        {"1e20", 2147483647},
        {"-1e20", -2147483647 - 1},
        {"2147483647", 2147483647},
    };
    // The flag "5" was created at the top of this test, so these sets are allowed, and each
    // overwrites the value of the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Run(std::string("yfQmFlagSetInt(5, ") + c.value + ")");
        EXPECT_EQ(GameInt("5"), c.expected);
    }

    // The same conversions hold for string flags: the value 12 is stored as text, and the system
    // flag named by the number 3 is found again under '3'.
    Run("yfQmFlagInitStr('s', 12) yfQmSystemFlagInitStr(3, 'three')");
    EXPECT_EQ(Eval("yfQmFlagGetStr('s')"), "string 12");
    EXPECT_EQ(Eval("yfQmSystemFlagGetStr('3')"), "string three");
    Run("yfQmSystemFlagInitInt('neg', -2.9)");
    EXPECT_EQ(Eval("yfQmSystemFlagGetInt('neg')"), "number -2");
    EXPECT_EQ(Boxes(), Texts{});
}

TEST_F(FlagScript, IsExistAnswersNumbers) {
    // The answers are the numbers 0 and 1, not booleans. Lua treats 0 as true, so a script has to
    // compare the result with a number instead of testing it directly.
    for (const char* name :
         {"yfQmFlagIsIntExist", "yfQmFlagIsStrExist", "yfQmSystemFlagIsIntExist", "yfQmSystemFlagIsStrExist"})
        EXPECT_EQ(Eval(std::string(name) + "('f')"), "number 0") << name;
    // An int flag holding 0 still exists, so existence does not depend on the value. Using one
    // name for a game int and a system string shows that neither is mistaken for another kind.
    Run("yfQmFlagInitInt('f', 0) yfQmSystemFlagInitStr('f', '')");
    EXPECT_EQ(Eval("yfQmFlagIsIntExist('f')"), "number 1");
    EXPECT_EQ(Eval("yfQmFlagIsStrExist('f')"), "number 0") << "an int flag is not a string flag";
    EXPECT_EQ(Eval("yfQmSystemFlagIsIntExist('f')"), "number 0");
    EXPECT_EQ(Eval("yfQmSystemFlagIsStrExist('f')"), "number 1");
    EXPECT_EQ(Boxes(), Texts{}) << "a missing flag is no error";
}

TEST_F(FlagScript, ClearAllTouchesOnlyItsOwnFlags) {
    // The same name is used for all four kinds, so clearing by name across kinds, or clearing too
    // much, would be noticed.
    Run("yfQmFlagInitInt('a', 1) yfQmFlagInitStr('a', 'x') yfQmSystemFlagInitInt('a', 2) "
        "yfQmSystemFlagInitStr('a', 'y')");
    Run("yfQmFlagClearAll()");
    EXPECT_FALSE(Flags().IsGameIntExist("a"));
    EXPECT_FALSE(Flags().IsGameStringExist("a"));
    EXPECT_EQ(Eval("yfQmSystemFlagGetInt('a')"), "number 2");
    EXPECT_EQ(Eval("yfQmSystemFlagGetStr('a')"), "string y");

    // The game flag 'b' is created after the game flags were cleared, so it can show that clearing
    // the system flags leaves game flags alone.
    Run("yfQmFlagInitInt('b', 1) yfQmSystemFlagClearAll()");
    EXPECT_FALSE(Flags().IsSystemIntExist("a"));
    EXPECT_FALSE(Flags().IsSystemStringExist("a"));
    EXPECT_EQ(GameInt("b"), 1);
    EXPECT_EQ(Boxes(), Texts{});
}

TEST_F(FlagScript, SaveAndLoadTheSystemFlags) {
    // The fixture's folder holds no saved file at this point, and a missing file is answered with
    // "failed" and without a box.
    EXPECT_EQ(Eval("yfQmSystemFlagLoad()"), "string failed") << "no system.dat yet";
    Run("yfQmSystemFlagInitInt('volume_adjust_bgm', -3) yfQmSystemFlagInitStr('name', 'v')");
    EXPECT_EQ(Eval("yfQmSystemFlagSave()"), "string success");
    // Clearing first means the values checked below must come from the file. The flag 'later' did
    // not exist when saving, and it must be gone after loading: a load replaces the system flags
    // instead of merging into them.
    Run("yfQmSystemFlagClearAll() yfQmSystemFlagInitInt('later', 1)");
    EXPECT_EQ(Eval("yfQmSystemFlagLoad()"), "string success");
    EXPECT_EQ(Eval("yfQmSystemFlagGetInt('volume_adjust_bgm')"), "number -3");
    EXPECT_EQ(Eval("yfQmSystemFlagGetStr('name')"), "string v");
    EXPECT_EQ(Eval("yfQmSystemFlagIsIntExist('later')"), "number 0");

    // Points the game root at a folder that was never created, so the save cannot write its file
    // there and answers "failed".
    yf::SetGameRoot(m_dir.File("missing"));
    EXPECT_EQ(Eval("yfQmSystemFlagSave()"), "string failed");
    EXPECT_EQ(Boxes(), Texts{}) << "a failed load or save is an answer, not an error";
}

TEST_F(FlagScript, LoadFallsBackToTheUnscrambledFile) {
    // The bytes are written directly instead of by yfQmSystemFlagSave, and the store is empty
    // beforehand, so the 1024 read below can come from nowhere but this file.
    m_dir.Write("system.dat", ByteBuilder().I32(1).Str("screen_width").I32(1024).I32(0).Bytes());
    EXPECT_EQ(Eval("yfQmSystemFlagLoad()"), "string success");
    EXPECT_EQ(Eval("yfQmSystemFlagGetInt('screen_width')"), "number 1024");
    EXPECT_EQ(Boxes(), Texts{});
}

} // namespace
