// The face configuration's text description (datakit face): the records it makes, the errors
// that name their line, and the tool that writes "faceconfig.dat" or leaves nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "datakit_runner.h"
#include "gui/message/face_config.h"
#include "gui/message/face_description.h"
#include "io/binary_archive.h"
#include "io/file_streams.h"
#include "memory_file.h"

namespace {

// Turns face descriptions into a YFFaceConfig and checks the result by two routes:
// ParseFaceDescription called directly, and datakit run on a text file whose output is read back
// with Serialize. kSample feeds both routes, so an edit to it must be matched by the field values
// in the first test and the counts in the last. Indented lines belong to the face above them, and
// settings a line leaves out show up in the tests as defaults.
const char* kSample = R"(# two faces
face tam_normal picture=tam_face.pic label="tam: calm" blink=5
  base  src=0,0 size=160,176 at=20,2
  eye   src=320,0 size=60,26 at=70,76 time=0.05
  eye   empty time=0.08
  mouth src=384,0 size=36,22 at=82,102
face other picture=o.pic group=deco
)";

TEST(FaceDescriptionTest, MakesTheRecordsInOrder) {
    YFFaceConfig config;
    std::string error;
    ASSERT_TRUE(yf::ParseFaceDescription(kSample, config, &error)) << error;
    ASSERT_EQ(config.GetFaceCount(), 2);
    EXPECT_EQ(config.GetName(0), "tam_normal");
    const YFFaceEmotion* tam = config.FindFace("tam_normal");
    EXPECT_EQ(tam->m_strPictureFile, "tam_face.pic");
    // tam_normal names no group, so this is the default; the other face sets deco and shows that
    // group= overrides it.
    EXPECT_EQ(tam->m_strTextureGroup, "face");
    EXPECT_EQ(tam->m_strLabel, "tam: calm");
    EXPECT_FLOAT_EQ(tam->m_fBlinkInterval, 5.0f);
    ASSERT_NE(tam->m_pBaseChip, nullptr);
    EXPECT_FLOAT_EQ(tam->m_pBaseChip->m_fWidth, 160.0f);
    EXPECT_FLOAT_EQ(tam->m_pBaseChip->m_fY, 2.0f);
    ASSERT_EQ(tam->m_eyeChips.size(), 2u);
    EXPECT_FLOAT_EQ(tam->m_eyeChips[0]->m_fSrcX, 320.0f);
    EXPECT_FLOAT_EQ(tam->m_eyeChips[0]->m_fDuration, 0.05f);
    // An empty chip needs neither src nor size, yet it stays in the list as a frame with its own
    // time.
    EXPECT_TRUE(tam->m_eyeChips[1]->m_bEmpty);
    EXPECT_FLOAT_EQ(tam->m_eyeChips[1]->m_fDuration, 0.08f);
    ASSERT_EQ(tam->m_mouthChips.size(), 1u);
    EXPECT_FLOAT_EQ(tam->m_mouthChips[0]->m_fDuration, 0.1f); // the new-chip time
    const YFFaceEmotion* other = config.FindFace("other");
    EXPECT_EQ(other->m_strTextureGroup, "deco");
    // The second face has neither blink= nor a base line: the interval falls back to 7 and the
    // base pointer stays null without the parse failing.
    EXPECT_FLOAT_EQ(other->m_fBlinkInterval, 7.0f);
    EXPECT_EQ(other->m_pBaseChip, nullptr);
}

TEST(FaceDescriptionTest, ErrorsNameTheirLineAndLeaveNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"eye src=0,0 size=1,1", "line 1: eye comes before any face"},
        {"face a", "line 1: picture=FILE is missing"},
        {"face a picture=p\n  base src=0,0", "line 2: size=W,H is missing"},
        {"face a picture=p\n  eye src=0 size=1,1", "line 2: src takes two numbers X,Y, not '0'"},
        {"face a picture=p\n  eye src=0,0 size=1,1 time=x", "line 2: time takes a number, not 'x'"},
        {"face a picture=p\n  eye src=0,0 size=1,1 time=0", "line 2: time must be above 0"},
        {"face a picture=p\n  base src=0,0 size=0,4", "line 2: size must be above 0"},
        {"face a picture=p\n  base src=0,0 size=1,1\n  base src=0,0 size=1,1", "line 3: a face has one base"},
        {"face a picture=p\nface a picture=q", "line 2: face 'a' is described twice"},
        {"face a picture=p colour=red", "line 1: unknown setting 'colour'"},
        {"face a picture=p\n  mouth empty empty", "line 2: 'empty' is given twice"},
        {"face a picture=\"p", "line 1: a quoted word is not closed"},
        {"faces a", "line 1: unknown statement 'faces'"},
    };
    for (const auto& [text, reason] : cases) {
        YFFaceConfig config;
        // A face left over from before gives the count below its meaning: zero proves that a
        // failed parse empties the config, not just that it added nothing.
        config.AddFace(std::make_unique<YFFaceEmotion>(), "old");
        std::string error;
        EXPECT_FALSE(yf::ParseFaceDescription(text, config, &error)) << text;
        EXPECT_EQ(error, reason) << text;
        EXPECT_EQ(config.GetFaceCount(), 0) << text;
    }
}

TEST(FaceDescriptionTest, DatakitWritesTheFileTheGameReads) {
    using yf::test::Quote;
    yf::test::TempDir dir;
    dir.Write("faces.txt", std::string(kSample));
    yf::test::DatakitRun run = yf::test::RunDatakit(dir, "face " + Quote(dir.File("faces.txt")) + " " +
                                                             Quote(dir.File("faceconfig.dat")));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    YFFaceConfig read;
    {
        yf::test::MemoryFile in =
            yf::test::MemoryFile::ForReading(yf::test::ReadWholeFile(dir.File("faceconfig.dat")));
        YFFileInputStream stream(in.Get());
        YFBinaryArchive archive(stream);
        ASSERT_EQ(read.Serialize(archive), 1);
    }
    ASSERT_EQ(read.GetFaceCount(), 2);
    // Two eye chips means the empty one was written and read back too.
    EXPECT_EQ(read.FindFace("tam_normal")->m_eyeChips.size(), 2u);

    // A bad description: one error line, no file.
    dir.Write("bad.txt", std::string("face a\n"));
    run = yf::test::RunDatakit(dir, "face " + Quote(dir.File("bad.txt")) + " " + Quote(dir.File("bad.dat")));
    EXPECT_EQ(run.exitCode, 1);
    // The parser's own message, with the tool's name and the input path put before it.
    EXPECT_EQ(run.err, "datakit face: " + dir.File("bad.txt") + ": line 1: picture=FILE is missing\n");
    EXPECT_FALSE(std::filesystem::exists(dir.File("bad.dat")));
    EXPECT_TRUE(yf::test::TemporaryFilesOf(dir.File("bad.dat")).empty());
}

} // namespace
