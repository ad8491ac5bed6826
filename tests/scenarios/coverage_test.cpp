// What the program offers is all played somewhere: every script function that the program's own
// registration puts into its script state is called by the demo's scripts or by a scenario, and
// every screen that answers a screen word is entered by a scenario that checks its word.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/script_registration.h"
#include "platform/window/headless.h"
#include "runtime/event_engine.h"
#include "runtime/lua_adapter.h"

namespace {

namespace fs = std::filesystem;

fs::path SourceDir() {
    const char* dir = std::getenv("YF_SOURCE_DIR");
    return dir ? fs::path(dir) : fs::path();
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The text without line comments (Lua's "--" and C++'s "//", also inside C++ string literals
// that hold Lua), so that a name that is only mentioned does not count as called.
std::string WithoutComments(const std::string& text) {
    std::string out;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        for (const char* mark : {"--", "//"}) {
            const size_t at = line.find(mark);
            if (at != std::string::npos)
                line.erase(at);
        }
        out += line;
        out += '\n';
    }
    return out;
}

// True when the text calls the function: its name as a whole word, then "(" after blanks.
bool Calls(const std::string& text, const std::string& name) {
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
        // A name right after an escape in a C++ literal ("...\nyfFoo(") starts a word too.
        const bool escaped = at > 1 && text[at - 2] == '\\' && (text[at - 1] == 'n' || text[at - 1] == 't');
        if (at > 0 && IsNameChar(text[at - 1]) && !escaped)
            continue;
        size_t after = at + name.size();
        while (after < text.size() && (text[after] == ' ' || text[after] == '\t'))
            ++after;
        if (after < text.size() && text[after] == '(')
            return true;
    }
    return false;
}

// The C functions among the globals of a state, by name.
std::map<std::string, lua_CFunction> CFunctionGlobals(lua_State* L) {
    std::map<std::string, lua_CFunction> found;
    lua_pushnil(L);
    while (lua_next(L, LUA_GLOBALSINDEX) != 0) {
        if (lua_type(L, -2) == LUA_TSTRING && lua_iscfunction(L, -1))
            found[lua_tostring(L, -2)] = lua_tocfunction(L, -1);
        lua_pop(L, 1);
    }
    return found;
}

// Every script function of the program: the globals of the program's own script state (the
// engine's functions and the game's blocks, registered as the program registers them) that
// the Lua libraries alone do not give. Headless runs (the scenarios') add the test functions.
std::set<std::string> RegisteredScriptFunctions(bool probes = true, bool headless = true) {
    const bool wasHeadless = yf::platform::IsHeadless();
    const bool hadProbes = ScriptTestProbesEnabled();
    yf::platform::SetHeadless(headless);
    SetScriptTestProbesEnabled(probes);
    YFEventEngine program(RegisterScriptFunctions);
    SetScriptTestProbesEnabled(hadProbes);
    yf::platform::SetHeadless(wasHeadless);

    lua_State* libs = yf::lua::Open(200);
    yf::lua::OpenBaseLib(libs);
    yf::lua::OpenStrLib(libs);
    yf::lua::OpenIoLib(libs);
    yf::lua::OpenMathLib(libs);
    const std::map<std::string, lua_CFunction> library = CFunctionGlobals(libs);
    yf::lua::Close(libs);

    std::set<std::string> names;
    if (!program.m_pLuaState)
        return names;
    for (const auto& [name, function] : CFunctionGlobals(program.m_pLuaState)) {
        const auto it = library.find(name);
        if (it == library.end() || it->second != function)
            names.insert(name);
    }
    return names;
}

// The texts that play the program: the demo's scripts and played input, and the scenarios.
std::vector<std::string> PlayingTexts() {
    std::vector<std::string> texts;
    const fs::path root = SourceDir();
    auto add = [&](const fs::path& dir, auto keep) {
        for (const auto& entry : fs::recursive_directory_iterator(dir))
            if (entry.is_regular_file() && keep(entry.path()))
                texts.push_back(WithoutComments(ReadText(entry.path())));
    };
    add(root / "demo",
        [](const fs::path& p) { return p.extension() == ".lua" || p.parent_path().filename() == "play"; });
    add(root / "tests" / "scenarios", [](const fs::path& p) {
        const std::string ext = p.extension().string();
        return p.filename() != "coverage_test.cpp" &&
               (ext == ".cpp" || ext == ".h" || ext == ".lua" || ext == ".txt");
    });
    return texts;
}

// The benchmarks' sources: bench/battle_attack_bench.cpp drives the battle through the battle
// probes (yfTest*, registered only with --test-probes), which are not a player's way in; they
// count as called there.
std::vector<std::string> BenchTexts() {
    std::vector<std::string> texts;
    for (const auto& entry : fs::recursive_directory_iterator(SourceDir() / "bench"))
        if (entry.is_regular_file() && entry.path().extension() == ".cpp")
            texts.push_back(WithoutComments(ReadText(entry.path())));
    return texts;
}

// The literal at `at` (which is on its opening quote) and the position after it.
std::string LiteralAt(const std::string& text, size_t& at) {
    const size_t end = text.find('"', at + 1);
    std::string literal = text.substr(at + 1, end - at - 1);
    at = end == std::string::npos ? text.size() : end + 1;
    return literal;
}

std::string NameAt(const std::string& text, size_t at) {
    size_t end = at;
    while (end < text.size() && IsNameChar(text[end]))
        ++end;
    return text.substr(at, end - at);
}

// The screens the program knows: the names its sources give the run log's screen lines
// ("screen <name> <word>"), written out ("screen yfBattleArrange " + word), or given to
// LogScreenResult directly or through a helper of the same file that passes its own `const char*`
// parameter on.
std::set<std::string> KnownScreens() {
    const std::string kLog = "LogScreenResult(";
    const std::string kLine = "WriteRunLog(\"screen ";
    std::set<std::string> screens;
    for (const auto& entry : fs::recursive_directory_iterator(SourceDir() / "src")) {
        if (entry.path().extension() != ".cpp")
            continue;
        const std::string text = WithoutComments(ReadText(entry.path()));
        for (size_t at = text.find(kLine); at != std::string::npos; at = text.find(kLine, at + 1)) {
            const std::string name = NameAt(text, at + kLine.size());
            if (!name.empty())
                screens.insert(name);
        }
        std::set<std::string> helpers;
        for (size_t at = text.find(kLog); at != std::string::npos; at = text.find(kLog, at + 1)) {
            size_t arg = at + kLog.size();
            while (arg < text.size() && text[arg] == ' ')
                ++arg;
            if (text[arg] == '"') {
                screens.insert(LiteralAt(text, arg));
                continue;
            }
            const std::string param = NameAt(text, arg);
            if (param == "const") // the definition itself
                continue;
            // The helper whose parameter it is: the nearest "const char* <param>" above, inside
            // the helper's parameter list.
            const size_t decl = text.rfind("const char* " + param, at);
            if (decl == std::string::npos)
                continue;
            const size_t open = text.rfind('(', decl);
            size_t start = open;
            while (start > 0 && IsNameChar(text[start - 1]))
                --start;
            helpers.insert(text.substr(start, open - start));
        }
        for (const std::string& helper : helpers) {
            const std::string call = helper + "(";
            for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
                if (at > 0 && IsNameChar(text[at - 1]))
                    continue;
                size_t quote = text.find('"', at);
                const size_t stop = text.find_first_of(";{", at);
                if (quote != std::string::npos && quote < stop)
                    screens.insert(LiteralAt(text, quote));
            }
        }
    }
    return screens;
}

TEST(Coverage, EveryRegisteredScriptFunctionIsCalledByTheDemoOrAScenario) {
    ASSERT_FALSE(SourceDir().empty()) << "YF_SOURCE_DIR names the source tree";
    const std::set<std::string> functions = RegisteredScriptFunctions();
    // The program's registration reaches every block: a few names of each.
    for (const char* sample : {"YFSetNextEvent", "yfMesText", "yfGuiQmTitle", "yfQmWorldMapWait",
                               "yfDecoAddTexture", "yfBattleBegin", "yfTestBattleState"})
        EXPECT_TRUE(functions.count(sample)) << sample;

    const std::vector<std::string> texts = PlayingTexts();
    ASSERT_FALSE(texts.empty());
    const std::vector<std::string> benches = BenchTexts();
    ASSERT_FALSE(benches.empty());
    std::vector<std::string> never;
    for (const std::string& name : functions) {
        bool called = false;
        for (const std::string& text : texts)
            if ((called = Calls(text, name)))
                break;
        if (!called && name.rfind("yfTest", 0) == 0)
            for (const std::string& text : benches)
                if ((called = Calls(text, name)))
                    break;
        if (!called)
            never.push_back(name);
    }
    std::string list;
    for (const std::string& name : never)
        list += "  " + name + "\n";
    EXPECT_TRUE(never.empty())
        << never.size() << " of " << functions.size()
        << " script functions are never called by demo/ nor tests/scenarios/ (yfTest*: nor bench/):\n"
        << list;
}

TEST(Coverage, EveryScreenIsEnteredByAScenario) {
    ASSERT_FALSE(SourceDir().empty()) << "YF_SOURCE_DIR names the source tree";
    const std::set<std::string> screens = KnownScreens();
    for (const char* sample : {"yfGuiQmTitle", "yfQmWorldMapWait", "yfOptionModeWait"})
        EXPECT_TRUE(screens.count(sample)) << sample;
    const std::vector<std::string> texts = PlayingTexts();
    std::vector<std::string> never;
    for (const std::string& screen : screens) {
        bool entered = false;
        for (const std::string& text : texts)
            if ((entered = text.find("screen " + screen + " ") != std::string::npos))
                break;
        if (!entered)
            never.push_back(screen);
    }
    std::string list;
    for (const std::string& name : never)
        list += "  " + name + "\n";
    EXPECT_TRUE(never.empty()) << "screens no scenario checks a \"screen <name> <word>\" line of:\n" << list;
}

// What README.md's account of the demo says the opening shows is what the opening's script does:
// each mark it names comes from a script function that the program registers and that
// demo/ev/opening.lua calls.
TEST(Coverage, TheReadmeTellsWhatTheOpeningShows) {
    ASSERT_FALSE(SourceDir().empty()) << "YF_SOURCE_DIR names the source tree";
    const std::string readme = ReadText(SourceDir() / "README.md");
    const size_t from = readme.find("\n## The demo\n");
    ASSERT_NE(from, std::string::npos) << "README.md has its section on the demo";
    // The section with its lines joined, so that words broken over two lines are found.
    std::string demo;
    for (const char c : readme.substr(from, readme.find("\n## ", from + 1) - from))
        if (c != '\n')
            demo += c;
        else if (!demo.empty() && demo.back() != ' ')
            demo += ' ';
    const std::string opening = WithoutComments(ReadText(SourceDir() / "demo" / "ev" / "opening.lua"));
    ASSERT_FALSE(opening.empty());
    const std::set<std::string> functions = RegisteredScriptFunctions(false, false);
    const struct {
        const char* words;
        const char* function;
    } marks[] = {
        {"the opening: first its movie", "yfMovieInit"},
        {"smoke rising", "yfMapAddParticle"},
        {"shadows", "yfCharSetShadowDir"},
        {"selection ring", "yfCharSetSelectionMark"},
        {"emotion icons", "yfCharTimingSetEmotion"},
        {"sparks bursting", "yfCharEmbedParticleToWeapon"},
    };
    int told = 0;
    for (const auto& mark : marks) {
        if (demo.find(mark.words) == std::string::npos)
            continue;
        ++told;
        EXPECT_TRUE(functions.count(mark.function) && Calls(opening, mark.function))
            << "README.md says the opening shows \"" << mark.words << "\", which " << mark.function
            << " would make, but the opening does not call it";
    }
    EXPECT_GE(told, 4) << "README.md tells the opening";
}

// The battle probes come only with the test switch, headless or not; a headless run alone (the
// switch players are told of) has the players' functions and no more.
TEST(Coverage, OnlyTheTestSwitchAddsTheProbes) {
    const std::set<std::string> players = RegisteredScriptFunctions(false, false);
    ASSERT_FALSE(players.empty());
    EXPECT_EQ(RegisteredScriptFunctions(false, true), players);
    for (const std::string& name : players)
        EXPECT_NE(name.rfind("yfTest", 0), 0u) << name << " is registered without the test switch";
    // The selection ring is the battle screens' own: no script function sets it.
    EXPECT_EQ(players.count("yfCharSetSelectionMark"), 0u);
    for (const bool headless : {false, true}) {
        const std::set<std::string> probed = RegisteredScriptFunctions(true, headless);
        std::vector<std::string> added;
        for (const std::string& name : probed)
            if (!players.count(name))
                added.push_back(name);
        EXPECT_FALSE(added.empty()) << headless;
        for (const std::string& name : added)
            EXPECT_EQ(name.rfind("yfTest", 0), 0u) << name << " is registered only with the test switch";
    }
}

} // namespace
