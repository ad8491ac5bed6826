#pragma once
#include <cstdint>

// The sub-windows that the commander status window opens over itself, one at a time: each is
// a child of the status window and posts kEventSubWindowChanged to it after every change it
// makes; they close themselves without telling it.
constexpr int32_t kEventSubWindowChanged = 1020;
// The forget questions of the learning windows answer with these (parameter 3: the id).
constexpr int32_t kEventForgetMagicConfirmed = 1021;
constexpr int32_t kEventForgetSkillConfirmed = 1022;

enum class YFQmStatusSubWindow {
    kSecretStone,
    kWeapon,
    kArmor,
    kAccessory,
    kItemList,
    kLearnMagic,
    kLearnSkill,
};

// Registers the sub-window of the unit under its name, builds it and adds it to the status
// window (its id) at the place it keeps: the sub-window's id, 0 when it could not be opened
// (nothing is left behind then).
int32_t OpenStatusSubWindow(int32_t statusWindow, YFQmStatusSubWindow which, int32_t unit);
// The detail of a special technique with its attribute, over the status window at (75, 150).
int32_t OpenSpecialDetailWindow(int32_t statusWindow, int32_t technique, int32_t attribute);
