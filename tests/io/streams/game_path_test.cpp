/*
 * Checks how backslashed game paths become paths on disk: NormalizeGamePath works on the text
 * alone, while the resolving and opening functions look below the game root and match names
 * without regard to case. The root is state shared by the whole process, so the fixture points it
 * at a temporary folder and resets it afterwards.
 */
#include <gtest/gtest.h>

#include "io/game_path.h"
#include "memory_file.h"

namespace {

class GamePathTest : public ::testing::Test {
protected:
    void SetUp() override { yf::SetGameRoot(m_dir.Path()); }
    void TearDown() override { yf::SetGameRoot(""); }
    yf::test::TempDir m_dir;
};

TEST(GamePath, NamesThatWouldLeaveTheGameFolderAreRefused) {
    // A ".." is refused even where the result would stay inside, as in data/../x. Names with
    // nothing left to look up, such as "" and ".", are refused as well.
    const char* refused[] = {"",    "\\", "/etc/passwd",     "\\data\\x", "C:\\x",
                             "c:x", "..", "data\\..\\..\\x", "data/../x", "a\\..",
                             "."};
    for (const char* path : refused)
        EXPECT_FALSE(yf::NormalizeGamePath(path)) << path;
    // The length is passed because a plain literal would end at the zero byte and arrive as "a".
    EXPECT_FALSE(yf::NormalizeGamePath(std::string_view("a\0b", 3)));
    EXPECT_EQ(yf::NormalizeGamePath("data\\dat\\x.dat"), "data/dat/x.dat");
    // Empty and "." components drop out, while the dots in x..y belong to a name and stay.
    EXPECT_EQ(yf::NormalizeGamePath("data\\\\.\\x..y"), "data/x..y");
}

TEST_F(GamePathTest, ComponentsMatchWithoutRegardToCase) {
    m_dir.Write("Data/Dat/CfgModel.DAT", "x");
    EXPECT_EQ(yf::ResolveGamePath("data\\dat\\cfgmodel.dat"), m_dir.File("Data/Dat/CfgModel.DAT"));
    EXPECT_EQ(yf::ResolveGamePath("DATA/DAT"), m_dir.File("Data/Dat"));
    EXPECT_FALSE(yf::ResolveGamePath("data\\dat\\missing.dat"));
    EXPECT_FALSE(yf::ResolveGamePath("data\\dat\\cfgmodel.dat\\x")); // a file is no folder
    EXPECT_FALSE(yf::ResolveGamePath("..\\" + std::string("x")));
}

TEST_F(GamePathTest, ExactNameWinsThenNameOrder) {
    m_dir.Write("d/abc.txt", "lower");
    m_dir.Write("d/ABC.txt", "upper");
    m_dir.Write("d/Abc.txt", "mixed");
    EXPECT_EQ(yf::ResolveGamePath("d\\Abc.txt"), m_dir.File("d/Abc.txt"));
    // No file has exactly this name, so the first match in byte order wins, capitals coming before
    // small letters: ABC, Abc, abc.
    EXPECT_EQ(yf::ResolveGamePath("d\\aBC.txt"), m_dir.File("d/ABC.txt")); // "ABC" sorts first
}

TEST_F(GamePathTest, OpenForReadingAndWriting) {
    m_dir.Write("SaveData/Save01.dat", "old");
    FILE* f = yf::OpenGameFile("savedata\\save01.dat", "rb");
    ASSERT_TRUE(f);
    std::fclose(f);
    EXPECT_EQ(yf::OpenGameFile("savedata", "rb"), nullptr); // a folder
    EXPECT_EQ(yf::OpenGameFile("savedata\\save02.dat", "rb"), nullptr);

    // Writing replaces an existing file of another case, or creates the name as given.
    EXPECT_EQ(yf::ResolveGamePathForWrite("savedata\\save01.dat"), m_dir.File("SaveData/Save01.dat"));
    // The read above found no such file; now the existing SaveData folder is matched and the file
    // is created in it.
    f = yf::OpenGameFile("savedata\\save02.dat", "wb");
    ASSERT_TRUE(f);
    std::fclose(f);
    EXPECT_TRUE(yf::ResolveGamePath("SAVEDATA\\SAVE02.DAT"));
    // Missing folders are not created for a write.
    EXPECT_EQ(yf::OpenGameFile("nofolder\\x.dat", "wb"), nullptr);
    EXPECT_EQ(yf::OpenGameFile("..\\x.dat", "wb"), nullptr);
}

TEST(GamePath, DefaultRootIsTheCurrentFolder) {
    yf::SetGameRoot("");
    EXPECT_EQ(yf::GetGameRoot(), "");
    const auto path = yf::ResolveGamePathForWrite("some_new_file.tmp");
    ASSERT_TRUE(path);
    // An empty root adds nothing in front, not even a separator.
    EXPECT_EQ(*path, "some_new_file.tmp");
}

} // namespace
