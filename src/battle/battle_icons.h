#pragma once
#include <cstdint>
#include <string>

// The icon cells that the battle and status windows draw from "sys_icon.pic" (attributes, unit
// classes, weapon kinds, armour and item categories) and from "sys_secret.pic" (secret stones).
struct YFIconCell {
    std::string m_group;   // always "deco"
    std::string m_picture; // "sys_icon.pic" or "sys_secret.pic"
    float m_rect[4] = {};  // x, y, width, height in the picture's pixels
};

// The code of an icon name, matched exactly: "ground" 100 .. "noattr" 106, "knight" 200 ..
// "dragon" 204, "sword" 300 .. "book" 310; 0 for any other name.
int32_t LookupIconCode(const std::string& name);
// 1 with the cell of a code; -1 for a code without one (*cell untouched).
int32_t IconCellFromCode(int32_t code, YFIconCell* cell);
int32_t IconCellFromName(const std::string& name, YFIconCell* cell);
// 1 with the 40-pixel cell of secret stone 0..19; -1 for another index.
int32_t SecretIconCell(int32_t index, YFIconCell* cell);
