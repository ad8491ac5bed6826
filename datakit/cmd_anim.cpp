// datakit anim: writes the animation game data ("cfgmodel.dat") from its text description.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command.h"
#include "engine/anim/anim_description.h"
#include "engine/anim/game_data.h"

namespace datakit {
namespace {

// Turns a text description of animation data into the binary file the game loads, as one datakit
// command. RunAnim reads the whole input into memory, has yf::ParseAnimDescription fill a
// YFGameData from it and hands that to yf::SaveGameData. Each step runs only when the one before
// it succeeded, so a description with an error never reaches the output path. The Registrar at the
// end ties the command's name, help text and function together.
constexpr const char* kName = "anim";

const char* kUsage = "usage: datakit anim IN.txt OUT.dat\n"
                     "\n"
                     "Writes the animation game data OUT.dat (the game's \"cfgmodel.dat\") from the text\n"
                     "description IN.txt. One statement a line, '#' starts a comment, \"quoted words\" may\n"
                     "hold blanks:\n"
                     "\n"
                     "  object NAME [text2=T] [text3=T] [value=F]\n"
                     "    base NAME [text2=T] [value=I] [flag=0|1]\n"
                     "    anim NAME [text2=T] [value=I] [flag=0|1]\n"
                     "  sequence NAME length=F [start=F] [loop]\n"
                     "    step NAME object=NAME anim=NAME start=F length=F first=I last=I [fps=F] [loop]\n"
                     "    marker NAME start=F length=F [text2=T] [text3=T]\n"
                     "\n"
                     "Frames count at 30 per second. A marker named \"zanzou\" is an after-image.\n"
                     "OUT.dat is replaced only once it has been written whole.\n";

int RunAnim(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return Fail(kName, "expects IN.txt and OUT.dat (see 'datakit anim --help')");
    // Binary mode hands the parser the file's bytes as they are, with no line-end translation.
    std::ifstream in(args[0], std::ios::binary);
    if (!in)
        return Fail(kName, "cannot open " + args[0]);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return Fail(kName, "cannot read " + args[0]);

    YFGameData data;
    std::string error;
    // The parser sees only the text, so the input's path is put before its message here.
    if (!yf::ParseAnimDescription(text, data, &error))
        return Fail(kName, args[0] + ": " + error);
    if (!yf::SaveGameData(data, args[1], &error))
        return Fail(kName, error);
    std::printf("%s: %d objects, %d sequences\n", args[1].c_str(), data.m_objects.GetCount(),
                data.m_sequences.GetCount());
    return 0;
}

const Registrar s_anim({kName, "write the animation game data from its text description", kUsage, RunAnim});

} // namespace
} // namespace datakit
