/*
 * Checks the text form of animation data twice: parsed in-process by ParseAnimDescription, and
 * converted by the datakit "anim" command into the binary file that the game loads. The parser
 * tests feed it literal text, good and bad, and then the demo's own description, whose steps must
 * refer to animations that exist. The datakit tests use the in-process parser as their reference:
 * what the tool wrote is loaded back and compared with a direct parse of the same text. Whatever
 * reads the demo description finds it through YF_SOURCE_DIR, so that variable has to be set for
 * the run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "anim_fixtures.h"
#include "datakit_runner.h"
#include "engine/anim/anim_description.h"

namespace yf::test {
namespace {

// An unset variable is recorded as a failure, but the function still returns ".", because building
// a std::string from a null pointer is undefined. The caller then goes on with a path relative to
// the working directory.
std::string SourceDir() {
    const char* dir = std::getenv("YF_SOURCE_DIR");
    EXPECT_NE(dir, nullptr) << "YF_SOURCE_DIR is not set";
    return dir ? dir : ".";
}

std::string ReadText(const std::string& path) {
    const auto bytes = ReadWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

TEST(AnimDescription, ReadsEveryStatementAndSetting) {
    // The layout is part of the test: a comment line and a trailing comment, a blank line, names
    // in quotes with a space, escaped quotes inside a quoted value, one line that ends in \r\n,
    // and a last line without a newline.
    const char* text = "# comment\n"
                       "object tam text2=\"model tam\" text3=t3 value=1.5   # trailing comment\n"
                       "  base stand text2=s value=7 flag=1\n"
                       "  anim walk text2=w value=-2\n"
                       "  anim \"two words\" flag=0\n"
                       "\n"
                       "sequence tam:attack length=45 start=30 loop\r\n"
                       "  step swing object=tam anim=attack start=30 length=45 first=3 last=40 fps=24 loop\n"
                       "  step plain object=weapon anim=base start=0 length=10 first=0 last=0\n"
                       "  marker zanzou start=40 length=10 text2=\"a \\\"b\\\"\" text3=c\n"
                       "object empty";
    YFGameData data;
    std::string error;
    ASSERT_TRUE(ParseAnimDescription(text, data, &error)) << error;

    ASSERT_EQ(data.m_objects.GetCount(), 2);
    // Indexes follow the order in the text, not the alphabet: "tam" is 0 although "empty" would
    // sort before it.
    EXPECT_EQ(data.m_objects.GetNameAt(0), "tam");
    EXPECT_EQ(data.m_objects.GetNameAt(1), "empty");
    const YFAnimObject& tam = *data.FindObject("tam");
    EXPECT_EQ(tam.m_name, "tam");
    EXPECT_EQ(tam.m_secondText, "model tam");
    EXPECT_EQ(tam.m_thirdText, "t3");
    EXPECT_EQ(tam.m_value, 1.5f);
    EXPECT_EQ(tam.m_baseAnim, Entry("stand", "s", 7, true));
    // The base animation is held apart in m_baseAnim, so the list counts just the two "anim"
    // lines.
    ASSERT_EQ(tam.m_anims.size(), 2u);
    EXPECT_EQ(tam.m_anims[0], Entry("walk", "w", -2, false));
    EXPECT_EQ(tam.m_anims[1], Entry("two words"));
    EXPECT_EQ(data.FindObject("empty")->m_anims.size(), 0u);

    ASSERT_EQ(data.m_sequences.GetCount(), 1);
    const YFAnimSequence& attack = *data.FindSequence("tam:attack");
    EXPECT_EQ(attack.m_name, "tam:attack");
    EXPECT_EQ(attack.m_length, 45.0f);
    EXPECT_EQ(attack.m_startFrame, 30.0f);
    // "loop" is the last word before the \r\n, so this also shows that the carriage return does
    // not stick to it.
    EXPECT_TRUE(attack.m_loop);
    ASSERT_EQ(attack.m_steps.size(), 2u);
    const YFAnimSeqStep& swing = *attack.m_steps[0];
    EXPECT_EQ(swing.m_stepName, "swing");
    EXPECT_EQ(swing.m_objectName, "tam");
    EXPECT_EQ(swing.m_animName, "attack");
    EXPECT_EQ(swing.m_startFrame, 30.0f);
    EXPECT_EQ(swing.m_length, 45.0f);
    EXPECT_EQ(swing.m_firstFrame, 3);
    EXPECT_EQ(swing.m_lastFrame, 40);
    EXPECT_EQ(swing.m_fps, 24.0f);
    EXPECT_TRUE(swing.m_loop);
    EXPECT_EQ(attack.m_steps[1]->m_fps, 30.0f); // the default
    EXPECT_FALSE(attack.m_steps[1]->m_loop);
    ASSERT_EQ(attack.m_markers.size(), 1u);
    EXPECT_TRUE(attack.m_markers[0]->IsAfterImage());
    EXPECT_EQ(attack.m_markers[0]->m_secondText, "a \"b\"");
    EXPECT_EQ(attack.m_markers[0]->m_thirdText, "c");
    EXPECT_EQ(attack.m_markers[0]->m_startFrame, 40.0f);
    EXPECT_EQ(attack.m_markers[0]->m_length, 10.0f);
}

// Each bad text must give exactly its message and leave the data empty, with nothing kept from the
// good lines before the error.
TEST(AnimDescription, ErrorsNameTheLineAndLeaveNothing) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"objekt tam", "line 1: unknown statement \"objekt\""},
        {"\n  anim walk", "line 2: \"anim\" belongs below an object"},
        {"sequence s length=1\nbase b", "line 2: \"base\" belongs below an object"},
        {"object tam\nstep a object=o anim=a start=0 length=1 first=0 last=0",
         "line 2: \"step\" belongs below a sequence"},
        {"object", "line 1: \"object\" needs a name"},
        {"object tam\nobject tam", "line 2: object \"tam\" is defined twice"},
        {"object tam\n anim walk\n anim walk", "line 3: object \"tam\" lists \"walk\" twice"},
        {"object tam\n base a\n base b", "line 3: object \"tam\" has a base animation already"},
        {"sequence s", "line 1: \"length=...\" is missing"},
        {"sequence s length=abc", "line 1: \"length\" needs a number, not \"abc\""},
        {"sequence s length=1e99", "line 1: \"length\" needs a number, not \"1e99\""},
        {"sequence s length=-1", "line 1: a sequence's length cannot be negative"},
        {"sequence s length=1 speed=2", "line 1: unknown setting \"speed\""},
        {"sequence s length=1 loop=1", "line 1: \"loop\" takes no value"},
        {"sequence s length=1 length=2", "line 1: \"length\" is given twice"},
        {"sequence s length=1\nsequence s length=2", "line 2: sequence \"s\" is defined twice"},
        {"sequence s length=1\n step a object=o anim=a start=0 length=1 first=5 last=4",
         "line 2: a step's last frame comes before its first"},
        {"sequence s length=1\n step a object=o anim=a start=0 length=1 first=1.5 last=4",
         "line 2: \"first\" needs a whole number, not \"1.5\""},
        {"sequence s length=1\n marker m start=0", "line 2: \"length=...\" is missing"},
        {"object tam\n anim walk flag=2", "line 2: \"flag\" is 0 or 1"},
        {"object \"tam", "line 1: a quoted word is not closed"},
    };
    for (const Case& c : cases) {
        YFGameData data;
        // The data starts with an object in it, so a count of 0 afterwards proves that a failed
        // parse also drops what was there before the call.
        data.m_objects.Add(new YFAnimObject, "old");
        std::string error;
        EXPECT_FALSE(ParseAnimDescription(c.text, data, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_EQ(data.m_objects.GetCount(), 0) << c.text;
        EXPECT_EQ(data.m_sequences.GetCount(), 0) << c.text;
    }
}

TEST(AnimDescription, DemoDescribesTheHeroWithAfterImageOnAttack) {
    YFGameData data;
    std::string error;
    ASSERT_TRUE(ParseAnimDescription(ReadText(SourceDir() + "/demo/anim/cfgmodel.txt"), data, &error))
        << error;
    const YFAnimObject* tam = data.FindObject("tam");
    ASSERT_NE(tam, nullptr);
    EXPECT_EQ(tam->m_baseAnim.m_name, "base");
    // Filled by GetAnimEntry as an output; the checks here use just the returned bool.
    YFAnimEntry entry;
    EXPECT_TRUE(tam->GetAnimEntry("walk", entry));
    EXPECT_TRUE(tam->GetAnimEntry("attack", entry));

    const YFAnimSequence* walk = data.FindSequence("tam:walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_TRUE(walk->m_loop);
    const YFAnimSequence* attack = data.FindSequence("tam:attack");
    ASSERT_NE(attack, nullptr);
    EXPECT_FALSE(attack->m_loop);
    int afterImages = 0;
    for (const auto& marker : attack->m_markers)
        afterImages += marker->IsAfterImage() ? 1 : 0;
    // Exactly one, so a second after-image marker added to the demo's attack fails here.
    EXPECT_EQ(afterImages, 1);
    // Every step shows an animation that its object lists (or the base).
    for (int32_t i = 0; i < data.m_sequences.GetCount(); ++i) {
        for (const auto& step : data.m_sequences.GetAt(i)->m_steps) {
            const YFAnimObject* object = data.FindObject(step->m_objectName);
            ASSERT_NE(object, nullptr) << step->m_objectName;
            // The base is compared by name first, since it is not in the object's m_anims list.
            EXPECT_TRUE(step->m_animName == object->m_baseAnim.m_name ||
                        object->GetAnimEntry(step->m_animName, entry))
                << data.m_sequences.GetNameAt(i) << ": " << step->m_animName;
        }
    }
}

TEST(DatakitAnim, WritesWhatTheGameReads) {
    TempDir dir;
    const std::string in = SourceDir() + "/demo/anim/cfgmodel.txt";
    const DatakitRun r = RunDatakit(dir, "anim '" + in + "' '" + dir.File("cfgmodel.dat") + "'");
    // Stops the test here on failure, since the comparison below needs the written file.
    ASSERT_EQ(r.exitCode, 0) << r.err;

    YFGameData expected, written;
    ASSERT_TRUE(ParseAnimDescription(ReadText(in), expected));
    ASSERT_TRUE(LoadsCleanly(ReadWholeFile(dir.File("cfgmodel.dat")), written));
    ExpectSameData(expected, written);
}

TEST(DatakitAnim, BadDescriptionWritesNothing) {
    TempDir dir;
    dir.Write("bad.txt", std::string("object tam\n  anim walk\nsequence s\n"));
    dir.Write("cfgmodel.dat", std::string("previous"));
    const DatakitRun r =
        RunDatakit(dir, "anim '" + dir.File("bad.txt") + "' '" + dir.File("cfgmodel.dat") + "'");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("datakit anim: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("line 3: \"length=...\" is missing"), std::string::npos) << r.err;
    // The output file existed before the run and must keep its old content, so the tool may not
    // open it for writing until the description has parsed.
    EXPECT_EQ(ReadText(dir.File("cfgmodel.dat")), "previous");

    EXPECT_EQ(RunDatakit(dir, "anim '" + dir.File("missing.txt") + "' '" + dir.File("x.dat") + "'").exitCode,
              1);
    // With no input to read, the tool must not leave an empty output file behind either.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.dat")));
    EXPECT_EQ(RunDatakit(dir, "anim only-one-argument").exitCode, 1);
}

} // namespace
} // namespace yf::test
