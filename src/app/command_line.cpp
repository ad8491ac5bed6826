/*
 * Turns flag words into settings that are only switched on: no word sets a field back to false.
 */
#include "app/command_line.h"

#include <cstring>

void YFCommandLineInfo::ParseParam(const char* param, bool isFlag, bool) {
    if (!isFlag || !param)
        return;
    if (std::strcmp(param, "window") == 0)
        window = true;
    else if (std::strcmp(param, "fullscreen") == 0)
        fullscreen = true;
    else if (std::strcmp(param, "nostartdialog") == 0)
        nostartdialog = true;
}

void ParseCommandLine(const std::vector<std::string>& args, YFCommandLineInfo& info) {
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        // "/window" is passed on as "window" with isFlag true; a lone "-" becomes an empty word,
        // which matches nothing.
        const bool isFlag = !word.empty() && (word[0] == '-' || word[0] == '/');
        info.ParseParam(isFlag ? word.c_str() + 1 : word.c_str(), isFlag, i + 1 == args.size());
    }
}
