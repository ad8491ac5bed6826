/*
 * Finds the picture cell for an icon by name or code, and for a secret stone by index. A name
 * becomes a code through a table, the code becomes a running cell number, and that number becomes
 * a row and column in a sheet five cells wide; secret stones use their own sheet, three cells
 * wide. A cell is written only once the input has been accepted.
 */
#include "battle/battle_icons.h"

namespace {

struct IconName {
    const char* name;
    int32_t code;
};

constexpr IconName kIconNames[] = {
    {"ground", 100}, {"water", 101},  {"fire", 102},        {"wind", 103},        {"light", 104},
    {"dark", 105},   {"noattr", 106}, {"knight", 200},      {"soldier", 201},     {"gunner", 202},
    {"bandit", 203}, {"dragon", 204}, {"sword", 300},       {"axe", 301},         {"katana", 302},
    {"rod", 303},    {"gun", 304},    {"heavy_armor", 305}, {"light_armor", 306}, {"accessory", 307},
    {"item", 308},   {"scroll", 309}, {"book", 310},
};

// The cell of a code: codes 100..106 are cells 0..6, 200..204 cells 7..11, 300..310 cells 12..22.
int32_t CellOf(int32_t code) {
    if (code >= 100 && code <= 106)
        return code - 100;
    if (code >= 200 && code <= 204)
        return code - 200 + 7;
    if (code >= 300 && code <= 310)
        return code - 300 + 12;
    return -1;
}

} // namespace

int32_t LookupIconCode(const std::string& name) {
    for (const IconName& entry : kIconNames)
        if (name == entry.name)
            return entry.code;
    return 0;
}

int32_t IconCellFromCode(int32_t code, YFIconCell* cell) {
    const int32_t k = CellOf(code);
    if (k < 0 || !cell)
        return -1;
    // Five 24-pixel cells per row: code 202 is cell 9, so column 4, row 1, at (96, 24).
    float x = static_cast<float>(k % 5 * 24);
    float y = static_cast<float>(k / 5 * 24);
    float size = 24.0f;
    if (code <= 106) {
        // Attribute cells keep their corner and lose half a pixel.
        size = 23.5f;
    } else if (code >= 300 && code <= 304) {
        // Weapon-kind cells move half a pixel right and down.
        x += 0.5f;
        // Code 303 is cell 15 and ends up at (0.5, 72.5) with size 23.5.
        y += 0.5f;
        size = 23.5f;
    }
    cell->m_group = "deco";
    cell->m_picture = "sys_icon.pic";
    cell->m_rect[0] = x;
    cell->m_rect[1] = y;
    cell->m_rect[2] = size;
    cell->m_rect[3] = size;
    return 1;
}

// An unknown name gives code 0, which has no cell, so the result is -1.
int32_t IconCellFromName(const std::string& name, YFIconCell* cell) {
    return IconCellFromCode(LookupIconCode(name), cell);
}

int32_t SecretIconCell(int32_t index, YFIconCell* cell) {
    if (index < 0 || index >= 20 || !cell)
        return -1;
    cell->m_group = "deco";
    cell->m_picture = "sys_secret.pic";
    // Index 19 lies in column 1, row 6, at (40, 240).
    cell->m_rect[0] = static_cast<float>(index % 3 * 40);
    cell->m_rect[1] = static_cast<float>(index / 3 * 40);
    cell->m_rect[2] = 40.0f;
    cell->m_rect[3] = 40.0f;
    return 1;
}
