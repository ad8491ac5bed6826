// datakit sjis: a UTF-8 text file (a particle parameter text ...) as the game reads it.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "command.h"
#include "platform/text/sjis.h"

namespace datakit {
namespace {

int RunSjis(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return Fail("sjis", "usage: datakit sjis IN.txt OUT.txt");
    std::ifstream in(args[0], std::ios::binary);
    if (!in)
        return Fail("sjis", "cannot read " + args[0]);
    // The whole text is read and converted before OUT is opened, so a failed conversion leaves an
    // existing OUT as it was. The extra parentheses keep this line from being parsed as a function
    // declaration.
    const std::string utf8((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string sjis;
    if (!yf::platform::TryUtf8ToSjis(utf8, sjis))
        return Fail("sjis", args[0] + " holds a character that Shift-JIS does not have");
    // Binary mode on both sides keeps "\r\n" and "\n" as they are on Windows too.
    std::ofstream out(args[1], std::ios::binary | std::ios::trunc);
    // flush belongs to the test because a short text may still sit in the buffer after write; an
    // error would otherwise arise only in the destructor, unreported.
    if (!out || !out.write(sjis.data(), static_cast<std::streamsize>(sjis.size())) || !out.flush())
        return Fail("sjis", "cannot write " + args[1]);
    return 0;
}

const Registrar s_sjis({"sjis", "convert a UTF-8 text file to the game's Shift-JIS",
                        "usage: datakit sjis IN.txt OUT.txt\n\n"
                        "Writes the UTF-8 text IN.txt as Shift-JIS (CP932), the game's text encoding,\n"
                        "to OUT.txt; line ends and every other byte stay as they are. A character\n"
                        "CP932 lacks fails the command.\n",
                        RunSjis});

} // namespace
} // namespace datakit
