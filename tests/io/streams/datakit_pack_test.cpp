/*
 * Runs the datakit program as a separate process on files in a temporary folder and judges it by
 * exit code, output and the files it leaves. Most cases pack a folder, then list or unpack the
 * result. Packs that the tool should turn down are made by altering the bytes of a good one or
 * with PackWriter directly.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "datakit_runner.h"
#include "io/pack_writer.h"
#include "memory_file.h"
#include "pack_fixture.h"

using namespace yf::test;
namespace fs = std::filesystem;

namespace {

class DatakitPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The program is looked for under YF_BINARY_DIR, or under the current folder if that is
        // not set. A failed fatal assertion in SetUp keeps the test body from running, so a
        // missing program is reported once, with its path.
        const std::string datakit = EnvOr("YF_BINARY_DIR", ".") + "/datakit/datakit";
        ASSERT_TRUE(fs::exists(datakit)) << datakit;
    }
    DatakitRun Datakit(const std::string& args) { return RunDatakit(m_dir, args); }
    // The full path of a file in the test folder, quoted for use in the argument string.
    std::string Q(const std::string& relative) { return Quote(m_dir.File(relative)); }

    TempDir m_dir;
};

TEST_F(DatakitPackTest, PackThenUnpackGivesBackEveryByte) {
    // An empty file, two whole multiples of 1024, one size that is not (5001 = 4 * 1024 + 905), a
    // nested folder and a name with a space and capitals.
    const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {"src/empty.txt", {}},
        {"src/k1024.bin", Pattern(1024)},
        {"src/k3072.bin", Pattern(3072, 3)},
        {"src/odd.bin", Pattern(5001, 5)},
        {"src/ev/init.lua", Text("return function() end\n")},
        {"src/a/b/c/Deep Name.dat", Pattern(77, 7)},
    };
    for (const auto& [name, data] : files)
        m_dir.Write(name, data);
    DatakitRun r = Datakit("pack " + Q("src") + " " + Q("out.pak"));
    ASSERT_EQ(r.exitCode, 0) << r.err;

    r = Datakit("list " + Q("out.pak") + " --check");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Member names are relative to the packed folder and use backslashes, although the files were
    // written with forward slashes.
    EXPECT_NE(r.out.find("ev\\init.lua"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("a\\b\\c\\Deep Name.dat"), std::string::npos) << r.out;
    // Sorted member order, so that builds are reproducible.
    EXPECT_LT(r.out.find("a\\b\\c"), r.out.find("empty.txt"));

    r = Datakit("unpack " + Q("out.pak") + " " + Q("back"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const auto& [name, data] : files) {
        // Drops the leading "src": src/ev/init.lua is expected at back/ev/init.lua.
        const std::string back = "back" + name.substr(3);
        ASSERT_TRUE(fs::exists(m_dir.File(back))) << back;
        EXPECT_EQ(ReadWholeFile(m_dir.File(back)), data) << back;
    }

    // The same folder packs to the same bytes.
    ASSERT_EQ(Datakit("pack " + Q("src") + " " + Q("again.pak")).exitCode, 0);
    EXPECT_EQ(ReadWholeFile(m_dir.File("out.pak")), ReadWholeFile(m_dir.File("again.pak")));
}

TEST_F(DatakitPackTest, PrefixNamesTheFolder) {
    m_dir.Write("ev/init.lua", Text("return function() end"));
    // Names are relative to the packed folder, so without --prefix this member would be plain
    // init.lua.
    ASSERT_EQ(Datakit("pack " + Q("ev") + " " + Q("ev.pak") + " --prefix ev").exitCode, 0);
    DatakitRun r = Datakit("list " + Q("ev.pak"));
    EXPECT_NE(r.out.find("ev\\init.lua"), std::string::npos) << r.out;
}

// A pack written into the folder it packs leaves out its older self and a temporary file of it
// left by a crash, which the write then removes.
TEST_F(DatakitPackTest, APackInsideItsFolderLeavesOutItselfAndItsLeftTemporaryFile) {
    m_dir.Write("src/a.txt", Text("a"));
    m_dir.Write("src/out.pak", Text("an older pack"));
    m_dir.Write("src/out.pak.0123456789abcdef.tmp", Text("left by a crash"));
    DatakitRun r = Datakit("pack " + Q("src") + " " + Q("src/out.pak"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = Datakit("list " + Q("src/out.pak"));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("a.txt"), std::string::npos) << r.out;
    // The temporary file's name contains "out.pak" too, so this one search covers both files.
    EXPECT_EQ(r.out.find("out.pak"), std::string::npos) << r.out;
    EXPECT_TRUE(TemporaryFilesOf(m_dir.File("src/out.pak")).empty());
}

// With --sjis the scripts are stored as the game reads them: Shift-JIS, and a second byte 0x5C
// doubled so that a Lua string keeps it; other files stay as they are.
TEST_F(DatakitPackTest, SjisTurnsScriptsIntoShiftJis) {
    m_dir.Write("ev/talk.lua", Text("yfMesText('w', '\xe7\xb5\x82\xe4\xba\x86\xe3\x82\xbd')\n"));
    m_dir.Write("ev/note.txt", Text("\xe7\xb5\x82"));
    DatakitRun r = Datakit("pack " + Q("ev") + " " + Q("ev.pak") + " --prefix ev --sjis");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Unpacking does not turn the text back, so the unpacked script shows the bytes as they are
    // stored in the pack.
    ASSERT_EQ(Datakit("unpack " + Q("ev.pak") + " " + Q("out")).exitCode, 0);
    // 終了ソ: 8F 49 97 B9 83 5C, the 5C doubled.
    EXPECT_EQ(ReadWholeFile(m_dir.File("out/ev/talk.lua")),
              Text("yfMesText('w', '\x8F\x49\x97\xB9\x83\x5C\x5C')\n"));
    EXPECT_EQ(ReadWholeFile(m_dir.File("out/ev/note.txt")), Text("\xe7\xb5\x82"));

    // A character Shift-JIS lacks fails the pack, naming the file; no pack is left.
    m_dir.Write("bad/x.lua", Text("s = '\xf0\x9f\x98\x80'\n"));
    // The four bytes are valid UTF-8 for U+1F600, so it is the missing Shift-JIS counterpart that
    // fails the pack.
    r = Datakit("pack " + Q("bad") + " " + Q("bad.pak") + " --sjis");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("x.lua: not UTF-8, or holds a character Shift-JIS (CP932) lacks"), std::string::npos)
        << r.err;
    EXPECT_FALSE(fs::exists(m_dir.File("bad.pak")));
}

TEST_F(DatakitPackTest, DamagedAndForeignFilesGetOneErrorLine) {
    m_dir.Write("src/m.bin", Pattern(5000));
    ASSERT_EQ(Datakit("pack " + Q("src") + " " + Q("out.pak")).exitCode, 0);
    std::vector<uint8_t> pack = ReadWholeFile(m_dir.File("out.pak"));
    // Flips a single bit and keeps the length, so the damage shows only when contents are checked;
    // that is why the list case for this pack passes --check.
    pack[pack.size() - 2000] ^= 0x20;
    m_dir.Write("damaged.pak", pack);
    m_dir.Write("foreign.pak", Pattern(300));
    // The first 30 bytes only, a pack that breaks off near its start.
    m_dir.Write("short.pak", std::vector<uint8_t>(pack.begin(), pack.begin() + 30));

    // Damaged, foreign, cut and missing packs, a missing source folder and a missing argument must
    // all end in the same way.
    const std::string cases[] = {
        "list --check " + Q("damaged.pak"),
        "unpack " + Q("damaged.pak") + " " + Q("x"),
        "list " + Q("foreign.pak"),
        "unpack " + Q("foreign.pak") + " " + Q("x"),
        "list " + Q("short.pak"),
        "list " + Q("missing.pak"),
        "pack " + Q("nofolder") + " " + Q("o.pak"),
        "list",
    };
    for (const std::string& args : cases) {
        DatakitRun r = Datakit(args);
        EXPECT_EQ(r.exitCode, 1) << args;
        // Exactly one newline means exactly one line of error text.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        // rfind with position 0 can match only at the very start, so this checks that the line
        // begins with "datakit ".
        EXPECT_EQ(r.err.rfind("datakit ", 0), 0u) << r.err;
    }
    EXPECT_FALSE(fs::exists(m_dir.File("x/m.bin"))); // nothing half-written from the damaged pack
}

TEST_F(DatakitPackTest, UnpackRefusesNamesLeavingTheFolder) {
    // A direct step up, a step up hidden behind a folder (a, back out of it, then one higher), a
    // path from the root and one with a drive letter.
    for (const char* name : {"..\\evil.txt", "a\\..\\..\\evil.txt", "\\abs.txt", "C:\\evil.txt"}) {
        yf::PackWriter writer;
        ASSERT_TRUE(writer.AddMember("fine.txt", Text("ok")));
        // The harmless member comes first, so an unpacker that checked names one by one while
        // writing would already have left fine.txt behind.
        ASSERT_TRUE(writer.AddMember(name, Text("bad")));
        ASSERT_TRUE(writer.Write(m_dir.File("evil.pak")));
        DatakitRun r = Datakit("unpack " + Q("evil.pak") + " " + Q("out/inner"));
        EXPECT_EQ(r.exitCode, 1) << name;
        EXPECT_NE(r.err.find("refusing"), std::string::npos) << r.err;
        // Unpacking goes to out/inner, so both names with ".." would land here, one folder above
        // the target but still inside the test folder.
        EXPECT_FALSE(fs::exists(m_dir.File("out/evil.txt"))) << name;
        EXPECT_FALSE(fs::exists(m_dir.File("evil.txt"))) << name;
        EXPECT_FALSE(fs::exists(m_dir.File("out/inner/fine.txt"))) << name; // refused before writing
    }
}

TEST_F(DatakitPackTest, HelpForEachCommand) {
    for (const char* command : {"pack", "list", "unpack"}) {
        DatakitRun r = Datakit(std::string(command) + " --help");
        // Help counts as success and goes to standard output, unlike the missing argument above,
        // which is an error.
        EXPECT_EQ(r.exitCode, 0) << command;
        EXPECT_NE(r.out.find(std::string("usage: datakit ") + command), std::string::npos) << r.out;
    }
}

} // namespace
