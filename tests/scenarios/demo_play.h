#pragma once
// Played input for runs of the demo: the way from its title to the opening, and from the world
// map back to the title and out of the program (times are the demo's game times in seconds).
#include <string>

namespace scenario {

// New game, the normal difficulty, and "watch the opening" (done by game time 3 s).
inline std::string DemoToOpening() {
    return "frame 0 move 400 300\n"
           "time 1 click left 400 391\n"
           "time 2 click left 138 410\n"
           "time 3 click left 400 314\n";
}

// From the world map with its menu up at game time `at`: the lower-left menu, "タイトルへ戻る"
// and "はい", then the title's "ゲーム終了" and "はい".
inline std::string DemoQuitFromWorldMap(int at) {
    std::string play;
    const int steps[][3] = {{0, 48, 552}, {1, 178, 472}, {2, 469, 402}, {4, 400, 551}, {5, 444, 402}};
    for (const auto& s : steps)
        play += "time " + std::to_string(at + s[0]) + " click left " + std::to_string(s[1]) + " " +
                std::to_string(s[2]) + "\n";
    return play;
}

} // namespace scenario
