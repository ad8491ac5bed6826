#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "gui/sprites/font.h"

class YFPictureWindow;
struct YFWindowEvent;
class YFQmBattleField;
class YFQmBattleState;
class YFQmItemDatabase;

// What the status sub-windows and the shop share: the battle state's game data, item names and
// fields by table, icons of the icon sheet, text styles and sound effects.
namespace yf::party {

YFQmBattleState& State();
// The battle field when it has its item database, else null: the windows build nothing without.
YFQmBattleField* FieldWithItems();
YFQmItemDatabase* Items();

// The item tables of the database.
enum class ItemTable { kWeapon, kArmor, kAccessory, kConsumable, kScroll, kJewel };

// The item's name (brand), or the fallback when the table has no such item.
std::string ItemName(ItemTable table, int32_t item, const std::string& fallback = std::string());
std::string ItemBrand(ItemTable table, int32_t item, const std::string& fallback = std::string());
// Field 0..39 of the item; 0 outside the table or without the item database.
int32_t ItemField(ItemTable table, int32_t item, int32_t field);
// Names from the battle field's tables, or the fallback.
std::string SpellName(int32_t spell, const std::string& fallback = std::string());
std::string SkillName(int32_t skill, const std::string& fallback = std::string());
std::string UnitName(int32_t unit);
// "なし" as the system holds it.
const std::string& NoneText();
// The attribute when it is a valid code 0..6, else the fallback.
int32_t ValidAttribute(int32_t code, int32_t fallback);

// The key's 24 x 24 cell of "sys_icon.pic" drawn at (x, y) in the size: the sprite id, 0 when
// the key has no cell (nothing is added then).
int32_t AddKeyIcon(YFPictureWindow& window, const std::string& key, float x, float y, float width = 24.0f,
                   float height = 24.0f);
// The attribute's icon, or the grey square when it has none: the sprite id.
int32_t AddAttributeIcon(YFPictureWindow& window, int32_t attribute, float x, float y, float size);
// An untextured rectangle: the sprite id.
int32_t AddPlate(YFPictureWindow& window, float x, float y, float width, float height,
                 uint32_t colour = 0x70808080);

// Text styles: the default font at 16, "14dot" at 14, "12dot" at 12 (the default font when
// missing).
YFTextMetrics LargeText();
YFTextMetrics MediumText();
YFTextMetrics SmallText();
// A white text part whose characters advance factor x the style's size: the sprite id.
int32_t AddText(YFPictureWindow& window, const std::string& text, float x, float y,
                const YFTextMetrics& metrics, float factor = 1.0f, uint32_t colour = 0xFFFFFFFF);

// The sound of a completed change and the refusal.
void PlayChangeSound();
void PlayRefusalSound();
// A notice box of 400 x 200 with one "ＯＫ" button, centred: lines in UTF-8 or Shift-JIS as given.
void ShowNotice(const std::string& sjisLine1, const std::string& sjisLine2 = std::string());

// The frame of a full-size party window (equipment, learning, secret stones): takes input, shown,
// scaled with its parent and kept in the root, clickable all over, framed, with the title and
// the unit's name (when there is a battle field) at the top left. *unitName gets that name.
void OpenPartyWindow(YFPictureWindow& window, float width, float height, const std::string& sjisTitle,
                     int32_t unit, std::string* unitName);
// A text button 24 high at (x, y) of the window; its id, 0 when it could not be made.
int32_t AddTextButton(YFPictureWindow& window, const char* caption, float width, const char* name, float x,
                      float y);
// The page buttons of a paged list: "next" moves *firstRow a page on, "previous" a page back (not
// before the first row). False, *firstRow untouched, for any other sender.
bool TurnPage(int32_t sender, int32_t nextButton, int32_t prevButton, int32_t rowsPerPage, int32_t* firstRow);
// Keeps *firstRow within a list of `rows` rows (at least one; a first row past the end goes to the
// start of the last page) and shows each page button only where there is a page to turn to.
void ShowPageButtons(int32_t rows, int32_t rowsPerPage, int32_t nextButton, int32_t prevButton,
                     int32_t* firstRow);

// The sender of a click, 0 for any other event and for a click without sender.
int32_t ClickSender(const YFWindowEvent& event);
// The row, among the first `rows`, whose button in `buttons` is the sender; -1 for none (a row
// without a button holds 0 there, which no sender is).
int32_t ClickedRow(int32_t sender, const std::vector<int32_t>& buttons, size_t rows);
// Takes a list away before it is built again: removes its parts from the window, destroys the
// buttons of each button list (0: none) and empties all of them.
void ClearList(YFPictureWindow& window, std::vector<int32_t>& parts,
               std::initializer_list<std::vector<int32_t>*> buttonLists);

} // namespace yf::party
