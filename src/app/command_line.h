#pragma once
#include <string>
#include <vector>

// The program's own command-line words: /window, /fullscreen and /nostartdialog (or with a dash).
// Only words written as flags count, compared whole and case-sensitively; every other word is
// ignored.
struct YFCommandLineInfo {
    // One word: isFlag when it was written with a leading slash or dash (param then lacks it).
    void ParseParam(const char* param, bool isFlag, bool isLast);

    bool window = false;
    bool fullscreen = false;
    bool nostartdialog = false;
};

// Hands every word after the program name to info.ParseParam, as the framework does.
void ParseCommandLine(const std::vector<std::string>& args, YFCommandLineInfo& info);
