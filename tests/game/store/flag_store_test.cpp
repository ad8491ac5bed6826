/*
 * Checks a flag store that keeps four separate maps: game ints, game strings, system ints and
 * system strings. The init, set, get and exists calls run on game and system flags alike through
 * tables of member functions, so one test body covers both. Two helpers turn the store into bytes
 * and back through an in-memory file, and the storage tests compare those bytes with hand-built
 * ones. A flag must be created by init before set can change it, and storing or loading takes the
 * int map first, then the string map. The last tests pin the dump text down to its spaces and its
 * cut lines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "byte_builder.h"
#include "game/saves/flag_store.h"
#include "io/file_streams.h"
#include "memory_file.h"

namespace {

using yf::test::ByteBuilder;
using yf::test::MemoryFile;

// The bytes the store's game or system flags store to, through the plain stream.
std::vector<uint8_t> Stored(YFQmFlagStore& store, bool game) {
    // The file outlives the inner block, while the stream and archive end with it. Bytes are taken
    // only afterwards, so whatever those two still write on destruction is included.
    MemoryFile file = MemoryFile::ForWriting();
    {
        YFFileOutputStream stream(file.Get());
        YFBinaryArchive archive(stream);
        // The same serialize call stores here and loads in Load; the stream behind the archive
        // decides the direction. Either way 1 means success.
        EXPECT_EQ(game ? store.SerializeGameFlags(archive) : store.SerializeSystemFlags(archive), 1);
    }
    return file.Bytes();
}

// Loads the store's game or system flags from bytes; the archive's exception passes.
int32_t Load(YFQmFlagStore& store, bool game, const std::vector<uint8_t>& bytes) {
    MemoryFile file = MemoryFile::ForReading(bytes);
    YFFileInputStream stream(file.Get());
    YFBinaryArchive archive(stream);
    return game ? store.SerializeGameFlags(archive) : store.SerializeSystemFlags(archive);
}

// One int family and one string family of the store, so that each case runs on game and system.
struct IntFamily {
    const char* label;
    // The store is the first parameter because these hold pointers to member functions, which
    // std::function calls on their first argument. init and set share one type, so swapping them
    // in a table would still compile.
    std::function<int32_t(YFQmFlagStore&, const std::string&, int32_t)> init, set;
    std::function<int32_t(YFQmFlagStore&, const std::string&, int32_t*)> get;
    std::function<bool(YFQmFlagStore&, const std::string&)> exists;
};

// Same shape as the int table, with text values; get writes through a string pointer and reports
// its result separately.
struct StringFamily {
    const char* label;
    std::function<int32_t(YFQmFlagStore&, const std::string&, const std::string&)> init, set;
    std::function<int32_t(YFQmFlagStore&, const std::string&, std::string*)> get;
    std::function<bool(YFQmFlagStore&, const std::string&)> exists;
};

const std::vector<IntFamily>& IntFamilies() {
    // The entries are filled by position: label, init, set, get, exists. Being static, the table
    // is built once, and the returned reference stays valid for the whole run.
    static const std::vector<IntFamily> families = {
        {"game", &YFQmFlagStore::InitGameInt, &YFQmFlagStore::SetGameInt, &YFQmFlagStore::GetGameInt,
         &YFQmFlagStore::IsGameIntExist},
        {"system", &YFQmFlagStore::InitSystemInt, &YFQmFlagStore::SetSystemInt, &YFQmFlagStore::GetSystemInt,
         &YFQmFlagStore::IsSystemIntExist},
    };
    return families;
}

const std::vector<StringFamily>& StringFamilies() {
    static const std::vector<StringFamily> families = {
        {"game", &YFQmFlagStore::InitGameString, &YFQmFlagStore::SetGameString, &YFQmFlagStore::GetGameString,
         &YFQmFlagStore::IsGameStringExist},
        {"system", &YFQmFlagStore::InitSystemString, &YFQmFlagStore::SetSystemString,
         &YFQmFlagStore::GetSystemString, &YFQmFlagStore::IsSystemStringExist},
    };
    return families;
}

TEST(FlagStore, IntFlagsInitSetGetResults) {
    for (const IntFamily& f : IntFamilies()) {
        SCOPED_TRACE(f.label);
        YFQmFlagStore store;
        // An arbitrary start value that no flag here is given, so a get that wrote to it despite
        // failing would show.
        int32_t value = 77;
        EXPECT_EQ(f.get(store, "x", &value), kFlagAbsent);
        EXPECT_EQ(value, 77) << "a failed get leaves the caller's value";
        EXPECT_EQ(f.set(store, "x", 5), kFlagAbsent);
        EXPECT_FALSE(f.exists(store, "x")) << "set creates nothing";

        EXPECT_EQ(f.init(store, "x", 1), kFlagOk);
        EXPECT_EQ(f.init(store, "x", 2), kFlagExists);
        EXPECT_EQ(f.get(store, "x", &value), kFlagOk);
        EXPECT_EQ(value, 1) << "a refused init keeps the old value";

        // The lowest 32-bit value, written as a subtraction because 2147483648 does not fit an int
        // and so cannot simply be negated as one. It shows that the full negative range is kept
        // and that no int value is reserved to mean absent.
        EXPECT_EQ(f.set(store, "x", -2147483647 - 1), kFlagOk);
        EXPECT_EQ(f.get(store, "x", &value), kFlagOk);
        EXPECT_EQ(value, -2147483647 - 1);
        EXPECT_TRUE(f.exists(store, "x"));
        EXPECT_FALSE(f.exists(store, "X")) << "names are case-sensitive";

        // This is created beside "x" and read back as 3, so an empty name must not be treated as a
        // missing argument.
        EXPECT_EQ(f.init(store, "", 3), kFlagOk) << "the empty name is a name";
        EXPECT_EQ(f.get(store, "", &value), kFlagOk);
        EXPECT_EQ(value, 3);
    }
}

TEST(FlagStore, StringFlagsInitSetGetResults) {
    for (const StringFamily& f : StringFamilies()) {
        SCOPED_TRACE(f.label);
        YFQmFlagStore store;
        std::string value = "kept";
        EXPECT_EQ(f.get(store, "s", &value), kFlagAbsent);
        EXPECT_EQ(value, "kept");
        EXPECT_EQ(f.set(store, "s", "v"), kFlagAbsent);
        EXPECT_FALSE(f.exists(store, "s"));

        EXPECT_EQ(f.init(store, "s", "first"), kFlagOk);
        EXPECT_EQ(f.init(store, "s", "second"), kFlagExists);
        EXPECT_EQ(f.get(store, "s", &value), kFlagOk);
        EXPECT_EQ(value, "first");
        // Bytes above 0x7F must come back unchanged: the store treats text as raw bytes and does
        // not convert its encoding.
        EXPECT_EQ(f.set(store, "s", "\x82\xa0\x82\xa2"), kFlagOk);
        EXPECT_EQ(f.get(store, "s", &value), kFlagOk);
        EXPECT_EQ(value, "\x82\xa0\x82\xa2");
    }
}

TEST(FlagStore, TheFourMapsAreIndependent) {
    // One name, "f", goes into each of the four maps with a different value, so a lookup or clear
    // that reached the wrong map would be noticed.
    YFQmFlagStore store;
    store.InitGameInt("f", 1);
    store.InitGameString("f", "game");
    store.InitSystemInt("f", 2);
    store.InitSystemString("f", "system");

    store.ClearGameInts();
    EXPECT_FALSE(store.IsGameIntExist("f"));
    std::string text;
    int32_t value = 0;
    EXPECT_EQ(store.GetGameString("f", &text), kFlagOk);
    EXPECT_EQ(text, "game");
    EXPECT_EQ(store.GetSystemInt("f", &value), kFlagOk);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(store.GetSystemString("f", &text), kFlagOk);
    EXPECT_EQ(text, "system");

    store.ClearSystemStrings();
    EXPECT_FALSE(store.IsSystemStringExist("f"));
    EXPECT_TRUE(store.IsSystemIntExist("f"));
    EXPECT_TRUE(store.IsGameStringExist("f"));
    store.ClearGameStrings();
    store.ClearSystemInts();
    // The game ints were cleared at the start and the game strings just now, so the game half
    // stores as two zero counts.
    EXPECT_EQ(Stored(store, true), ByteBuilder().I32(0).I32(0).Bytes());
}

TEST(FlagStore, EmptyStoreWritesTwoZeroCounts) {
    YFQmFlagStore store;
    // The stored form has no header: an int count and a string count, 4 bytes each, so an empty
    // half is 8 zero bytes.
    const std::vector<uint8_t> zeros = ByteBuilder().I32(0).I32(0).Bytes();
    EXPECT_EQ(Stored(store, true), zeros);
    EXPECT_EQ(Stored(store, false), zeros);
}

TEST(FlagStore, StoresNamesInUnsignedByteOrder) {
    YFQmFlagStore store;
    // Shift-JIS "あ" has lead byte 0x82: after every ASCII name.
    const std::string hiragana = "\x82\xa0";
    // The names are added out of order, and each value is its name's length in bytes, for example
    // 3 for "abc" and 2 for the Shift-JIS name. A value attached to the wrong name would therefore
    // mostly show up in the bytes.
    for (const char* name : {"abc", "\x82\xa0", "a", "ab", "B", ""})
        store.InitSystemInt(name, static_cast<int32_t>(std::string(name).size()));
    store.InitSystemString("z", "last");
    store.InitSystemString("Z", "first");

    // Byte order puts "" first, "B" (0x42) before "a" (0x61), and a prefix before the longer name.
    // Comparing as signed chars would make 0x82 negative and move the Shift-JIS name ahead of "B".
    // The string count of 2 follows directly after the last int value.
    const std::vector<uint8_t> expected = ByteBuilder()
                                              .I32(6)
                                              .Str("")
                                              .I32(0)
                                              .Str("B")
                                              .I32(1)
                                              .Str("a")
                                              .I32(1)
                                              .Str("ab")
                                              .I32(2)
                                              .Str("abc")
                                              .I32(3)
                                              .Str(hiragana)
                                              .I32(2)
                                              .I32(2)
                                              .Str("Z")
                                              .Str("first")
                                              .Str("z")
                                              .Str("last")
                                              .Bytes();
    EXPECT_EQ(Stored(store, false), expected);
}

TEST(FlagStore, GameFlagsRoundTrip) {
    YFQmFlagStore source;
    source.InitGameInt("scenario", 250);
    source.InitGameInt("\x8e\xe5\x90\x6c\x8c\xf6", -7);
    source.InitGameString("name", "\x83\x8a\x83\x8a");
    source.InitGameString("empty", "");
    // A system flag in the source must not get into the game bytes; the target is checked for it
    // after loading.
    source.InitSystemInt("not_in_game", 1);
    const std::vector<uint8_t> bytes = Stored(source, true);

    YFQmFlagStore target;
    target.InitGameInt("later", 1); // created after the save: gone after loading
    target.InitSystemInt("system", 4);
    EXPECT_EQ(Load(target, true, bytes), 1);
    EXPECT_FALSE(target.IsGameIntExist("later"));
    EXPECT_FALSE(target.IsGameIntExist("not_in_game"));
    EXPECT_TRUE(target.IsSystemIntExist("system"));
    // Since names are stored in a fixed order, equal bytes prove equal maps, whatever order the
    // flags were created in. This covers the negative value, the non-ASCII name and the empty
    // string at once.
    EXPECT_EQ(Stored(target, true), bytes);
}

TEST(FlagStore, LoadKeepsTheLaterOfTwiceListedNames) {
    YFQmFlagStore store;
    // Both counts announce 2 entries, but each pair shares a name. Loading must assign over the
    // earlier entry; going by init's rule would keep 1 and "a" instead of 2 and "b".
    const std::vector<uint8_t> bytes = ByteBuilder()
                                           .I32(2)
                                           .Str("x")
                                           .I32(1)
                                           .Str("x")
                                           .I32(2)
                                           .I32(2)
                                           .Str("s")
                                           .Str("a")
                                           .Str("s")
                                           .Str("b")
                                           .Bytes();
    EXPECT_EQ(Load(store, false, bytes), 1);
    int32_t value = 0;
    std::string text;
    EXPECT_EQ(store.GetSystemInt("x", &value), kFlagOk);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(store.GetSystemString("s", &text), kFlagOk);
    EXPECT_EQ(text, "b");
    // Stored again, the counts are 1: they come from the map's size, not from the count that was
    // read.
    EXPECT_EQ(Stored(store, false), ByteBuilder().I32(1).Str("x").I32(2).I32(1).Str("s").Str("b").Bytes());
}

TEST(FlagStore, CountOfZeroOrBelowLoadsAnEmptyMap) {
    // A negative count is taken as zero, not as an error or a huge unsigned number. The load still
    // returns 1, and the old flags are gone because a map is emptied even when no entries follow.
    for (int32_t count : {0, -1, -2147483647 - 1}) {
        SCOPED_TRACE(count);
        YFQmFlagStore store;
        store.InitGameInt("old", 1);
        store.InitGameString("old", "x");
        EXPECT_EQ(Load(store, true, ByteBuilder().I32(count).I32(count).Bytes()), 1);
        EXPECT_FALSE(store.IsGameIntExist("old"));
        EXPECT_FALSE(store.IsGameStringExist("old"));
    }
}

// What the reader would refuse is not written: storing a name or value above 65535 bytes throws
// the archive's exception, so no file reports success that cannot be loaded.
TEST(FlagStore, OverlongNameOrValueIsRefusedWhenStoring) {
    // One byte above the limit of 65535.
    const std::string longText(65536, 'n');
    struct Case {
        const char* label;
        std::function<void(YFQmFlagStore&)> fill;
    };
    // The name case goes through the int map and the value case through the string map, so the
    // limit is checked on both paths. The lambdas hold longText by reference, which must outlive
    // them.
    const Case cases[] = {
        {"name", [&](YFQmFlagStore& s) { s.InitGameInt(longText, 1); }},
        {"value", [&](YFQmFlagStore& s) { s.InitGameString("v", longText); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        YFQmFlagStore source;
        c.fill(source);
        MemoryFile file = MemoryFile::ForWriting();
        YFFileOutputStream stream(file.Get());
        YFBinaryArchive archive(stream);
        // A hand-written try block, since the message is checked as well as the type. ADD_FAILURE
        // is reached only if storing did not throw.
        try {
            source.SerializeGameFlags(archive);
            ADD_FAILURE() << "stored";
        } catch (const YFFileException& e) {
            EXPECT_STREQ(e.what(), "cannot write a string (longer than allowed)");
        }
    }
    // A file that holds one anyway is refused when read.
    YFQmFlagStore refused;
    // No ints, then one string flag whose value is 65536 bytes long: the reader applies the same
    // limit as the writer.
    EXPECT_THROW(Load(refused, true, ByteBuilder().I32(0).I32(1).Str("v").Str(longText).Bytes()),
                 YFFileException);
    // 65535 bytes is stored and read back.
    YFQmFlagStore source;
    source.InitGameString(std::string(65535, 'k'), std::string(65535, 'v'));
    YFQmFlagStore target;
    EXPECT_EQ(Load(target, true, Stored(source, true)), 1);
    std::string value;
    EXPECT_EQ(target.GetGameString(std::string(65535, 'k'), &value), kFlagOk);
    EXPECT_EQ(value, std::string(65535, 'v'));
}

TEST(FlagStore, FailedLoadKeepsWhatWasReadAndMapsNotReached) {
    YFQmFlagStore store;
    store.InitSystemInt("old", 9);
    store.InitSystemString("keep", "yes");
    // Three int flags announced, the file ends inside the third.
    const std::vector<uint8_t> bytes = ByteBuilder().I32(3).Str("a").I32(1).Str("b").I32(2).Str("c").Bytes();
    EXPECT_THROW(Load(store, false, bytes), YFFileException);
    EXPECT_FALSE(store.IsSystemIntExist("old"));
    EXPECT_TRUE(store.IsSystemIntExist("a"));
    EXPECT_TRUE(store.IsSystemIntExist("b"));
    EXPECT_FALSE(store.IsSystemIntExist("c"));
    std::string text;
    EXPECT_EQ(store.GetSystemString("keep", &text), kFlagOk);
    EXPECT_EQ(text, "yes");
}

TEST(FlagStore, DumpsListEveryFlagInNameOrder) {
    YFQmFlagStore store;
    store.InitGameInt("b", -3);
    store.InitGameInt("a", 10);
    store.InitGameString("s", "text");
    store.InitSystemInt("volume_adjust_bgm", 0);

    // The text put in beforehand shows that a dump appends to the string and does not replace it.
    std::string text = "before\n";
    store.DumpGameFlags(&text);
    EXPECT_EQ(text, "before\n"
                    "#### int game flags \n"
                    "  key \"a\" = 10\n"
                    "  key \"b\" = -3\n"
                    "#### string game flags \n"
                    "  key \"s\" = \"text\"\n"
                    "#### end of game flags. \n\n");

    // Needed because the dump appends; otherwise the game text would still stand in front.
    text.clear();
    store.DumpSystemFlags(&text);
    // The system end line has two spaces after its full stop where the game one has a single
    // space. A section without flags still prints its heading.
    EXPECT_EQ(text, "#### int system flags \n"
                    "  key \"volume_adjust_bgm\" = 0\n"
                    "#### string system flags \n"
                    "#### end of system flags.  \n\n");
}

TEST(FlagStore, DumpLinesAreCutTo199Bytes) {
    YFQmFlagStore store;
    store.InitGameString("long", std::string(300, 'x'));
    std::string text;
    store.DumpGameFlags(&text);
    // The part before the value, two spaces through the opening quote, is 16 bytes, which leaves
    // 199 - 16 = 183 of the 300 x's.
    const std::string line = "  key \"long\" = \"" + std::string(199 - 16, 'x');
    // The cut also drops the closing quote and the newline, so the end line follows the last x
    // directly.
    EXPECT_NE(text.find(line + "#### end of game flags."), std::string::npos) << text;
}

} // namespace
