#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gui/sprites/font.h"
#include "screens/party/party_window.h"

// What one equipment window changes and how it names it: the unit parameter, the inventory
// category, its texts and button names, and the item fields that judge equipping.
struct YFQmEquipKind {
    enum Table { kWeapon, kArmor, kAccessory };
    Table table;
    const char* windowName;
    const char* title; // before the commander's name
    const char* closeName;
    const char* nextName;
    const char* prevName;
    const char* header; // the carried-item row's heading
    int32_t unitParam;  // 60, 61, 62
    int32_t category;   // inventory category 0, 1, 2
    const char* noneHeld;
    const char* wearName;
    const char* detailName;
    int32_t kindField; // the item field tested against the accepted kinds; -1: every item fits

    static const YFQmEquipKind& Weapon();
    static const YFQmEquipKind& Armor();
    static const YFQmEquipKind& Accessory();
};

// A full-screen sub-window of the commander status window: the commander's carried weapon,
// armour or accessory and the pieces of that kind in the party's inventory, eight rows to a
// page, with "装備", "解除" and "詳細" buttons; the right half is the item's detail panel
// (equip_detail_panel.cpp). Each completed change posts kEventSubWindowChanged to the owner.
// Items are never lost: a change that would return an item to a counter already at 99 is refused
// with a notice and changes nothing.
class YFQmEquipWindow : public YFQmPartyWindow {
public:
    static constexpr int32_t kRowsPerPage = 8;

    explicit YFQmEquipWindow(const YFQmEquipKind& kind) : YFQmPartyWindow(800.0f, 600.0f), m_kind(kind) {}
    ~YFQmEquipWindow() override = default;

    // Clicks of its own buttons: true; anything else false.
    bool OnNotify(const YFWindowEvent& event) override;

    void Init(int32_t owner, int32_t unit);
    void RebuildList();
    void AddItemRow(int32_t item, int32_t count, float x, float y, const YFTextMetrics& main,
                    const YFTextMetrics& small);
    // Fills the detail panel with the item; 0 empties it.
    void ShowDetail(int32_t item);
    void AddDetailPart(int32_t part);
    void ClearDetailParts();

    // Whether the commander may equip the item (the kind and attribute rule).
    bool MayEquip(int32_t item) const;
    // The changes themselves: true when made (the counters, the parameter, the event, the sound).
    bool Unequip();
    bool Wear(int32_t item);

    const YFQmEquipKind& Kind() const { return m_kind; }

    int32_t m_nEquippedDetailButton = 0;
    int32_t m_nUnequipButton = 0;
    std::vector<int32_t> m_rowItems;
    std::vector<int32_t> m_wearButtons; // 0 where the row shows "装備×"
    std::vector<int32_t> m_detailButtons;
    std::vector<int32_t> m_listParts;
    std::vector<int32_t> m_detailParts;

private:
    void AddListPart(int32_t part);
    // Tells the status window, re-attaches the weapon model (weapon window) and plays the sound.
    void Changed();
    // The accepted kinds and attribute of the commander from its params-stock entry.
    void ReadEquipRule(std::vector<int32_t>* kinds, int32_t* attribute) const;
    void ShowWeaponDetail(int32_t item);
    void ShowArmorDetail(int32_t item);
    void ShowAccessoryDetail(int32_t item);

    const YFQmEquipKind& m_kind;
};

// "status_weapon_win", "status_armor_win", "status_accessory_win".
class YFQmWeaponEquipWindow : public YFQmEquipWindow {
public:
    YFQmWeaponEquipWindow() : YFQmEquipWindow(YFQmEquipKind::Weapon()) {}
};
class YFQmArmorEquipWindow : public YFQmEquipWindow {
public:
    YFQmArmorEquipWindow() : YFQmEquipWindow(YFQmEquipKind::Armor()) {}
};
class YFQmAccessoryEquipWindow : public YFQmEquipWindow {
public:
    YFQmAccessoryEquipWindow() : YFQmEquipWindow(YFQmEquipKind::Accessory()) {}
};
