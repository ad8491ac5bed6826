// datakit face: writes the face configuration ("faceconfig.dat") from its text description.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command.h"
#include "gui/message/face_config.h"
#include "gui/message/face_description.h"

namespace datakit {
namespace {

// Turns a text description of message faces into the binary face configuration the game loads.
// RunFace reads the whole text, lets yf::ParseFaceDescription fill a YFFaceConfig and passes that
// to yf::SaveFaceConfig. Saving is reached only after a parse without errors, so a bad description
// leaves an existing output file alone. The Registrar at the end makes the function available as a
// datakit command.
constexpr const char* kName = "face";

const char* kUsage = "usage: datakit face IN.txt OUT.dat\n"
                     "\n"
                     "Writes the face configuration OUT.dat (the game's \"faceconfig.dat\") from the text\n"
                     "description IN.txt. One statement a line, '#' starts a comment, \"quoted words\" may\n"
                     "hold blanks:\n"
                     "\n"
                     "  face NAME picture=FILE [group=G] [label=T] [blink=F]\n"
                     "    base  src=X,Y size=W,H [at=X,Y]\n"
                     "    eye   src=X,Y size=W,H [at=X,Y] [time=F]    (or: eye empty [time=F])\n"
                     "    mouth src=X,Y size=W,H [at=X,Y] [time=F]    (or: mouth empty [time=F])\n"
                     "\n"
                     "src is the chip's top-left in the picture, size its size, at its place in the face\n"
                     "window; time the frame's seconds (0.1); blink the longest pause between blinks (7);\n"
                     "group the picture's texture group (\"face\"). OUT.dat is replaced only once it has\n"
                     "been written whole.\n";

int RunFace(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return Fail(kName, "expects IN.txt and OUT.dat (see 'datakit face --help')");
    // Opened as binary so that the parser gets the bytes unchanged on every platform.
    std::ifstream in(args[0], std::ios::binary);
    if (!in)
        return Fail(kName, "cannot open " + args[0]);
    // Without the inner parentheses the compiler would take this line for the declaration of a
    // function named text.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return Fail(kName, "cannot read " + args[0]);

    YFFaceConfig config;
    std::string error;
    // The message is given the input's path here, since the parser is handed the text without its
    // file name.
    if (!yf::ParseFaceDescription(text, config, &error))
        return Fail(kName, args[0] + ": " + error);
    if (!yf::SaveFaceConfig(config, args[1], &error))
        return Fail(kName, error);
    std::printf("%s: %d faces\n", args[1].c_str(), config.GetFaceCount());
    return 0;
}

// Nothing else here refers to RunFace, so the command is reachable only through this object.
const Registrar s_face({kName, "write the face configuration from its text description", kUsage, RunFace});

} // namespace
} // namespace datakit
