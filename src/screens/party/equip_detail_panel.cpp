// The right half of the equipment windows: everything the item database says about one weapon,
// armour or accessory, with its special effects in sentences.
#include <string>

#include "game/data/param_texts.h"
#include "game/rules/battle_field.h"
#include "gui/windows/window_manager.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"
#include "screens/party/equip_window.h"
#include "screens/party/party_support.h"

using yf::party::ItemTable;
using yf::platform::Sjis;

namespace {

// Three columns inside the plate that Init draws from x 400 to 784. The word column starts 32 to
// the right of the value column, which leaves room for an icon placed at kValueX.
constexpr float kLabelX = 416.0f;
constexpr float kValueX = 512.0f;
constexpr float kWordX = 544.0f;
constexpr float kRow = 24.0f;

// Draws into the window's detail parts in the default font at 16.
class Panel {
public:
    // Keeps a reference to the window, so a Panel must not outlive it; each Show method makes one
    // on the stack for a single drawing pass.
    explicit Panel(YFQmEquipWindow& window) : m_window(window), m_text(yf::party::LargeText()) {}

    // Text and icons alike go through AddDetailPart. A part added to the window without it would
    // stay on screen when the next item is shown.
    void Text(const std::string& sjis, float x, float y, float factor = 1.0f) {
        m_window.AddDetailPart(yf::party::AddText(m_window, sjis, x, y, m_text, factor));
    }
    void Label(const char* label, float y) { Text(Sjis(label), kLabelX, y); }
    void Number(const char* format, int32_t value, float x, float y) {
        std::string text;
        Text(FormatText(text, 20, format, value), x, y, 0.5f);
    }
    // Only the bracket format is converted here, so the word must already be Shift-JIS when it
    // comes in. The converted format is a temporary that lives until the whole call has ended,
    // which is why its c_str() may be passed directly.
    void Word(const std::string& sjisWord, float y) {
        std::string text;
        Text(FormatText(text, 30, Sjis("（%s）").c_str(), sjisWord.c_str()), kWordX, y, 1.25f);
    }
    void KindIcon(const std::string& key, float y) {
        m_window.AddDetailPart(yf::party::AddKeyIcon(m_window, key, kValueX, y - 4.0f));
    }
    // The word and the icon are both made from the one checked attribute, not from the raw field,
    // so they cannot disagree.
    void Attribute(int32_t fieldValue, float y) {
        const int32_t attribute = yf::party::ValidAttribute(fieldValue, 0);
        std::string character;
        YFQmParamTexts::GetAttributeDisplayText(attribute, &character);
        Label("属性", y);
        Word(character, y);
        m_window.AddDetailPart(yf::party::AddAttributeIcon(m_window, attribute, kValueX, y - 4.0f, 24.0f));
    }

private:
    YFQmEquipWindow& m_window;
    YFTextMetrics m_text;
};

} // namespace

// An id of 0 means that no part was made; dropping it keeps the list to ids that RemovePart can be
// given.
void YFQmEquipWindow::AddDetailPart(int32_t part) {
    if (part != 0)
        m_detailParts.push_back(part);
}

// The parts leave the window before their ids are forgotten; clearing the list alone would leave
// them drawn with nothing left to remove them by.
void YFQmEquipWindow::ClearDetailParts() {
    for (const int32_t part : m_detailParts)
        RemovePart(part);
    m_detailParts.clear();
}

// Clears before it tests anything, so item 0, missing item tables or missing sprites all leave an
// empty panel instead of the previous item.
void YFQmEquipWindow::ShowDetail(int32_t item) {
    ClearDetailParts();
    if (item == 0 || !yf::party::FieldWithItems() || !YFWindowManager::Instance().m_pSprites)
        return;
    // The table comes from the window's kind, because an item number alone does not tell which of
    // the three tables it belongs to.
    switch (Kind().table) {
    case YFQmEquipKind::kWeapon:
        ShowWeaponDetail(item);
        break;
    case YFQmEquipKind::kArmor:
        ShowArmorDetail(item);
        break;
    case YFQmEquipKind::kAccessory:
        ShowAccessoryDetail(item);
        break;
    }
}

// The rows down to y 240 are fixed; below them a cursor moves on only for rows that are drawn.
// With ＭＡＧ set and ＣＯＭＬＶ 0, y ends at 288, the heading of the effects stands at 312 and the first
// effect at 336.
void YFQmEquipWindow::ShowWeaponDetail(int32_t item) {
    Panel panel(*this);
    const auto field = [item](int32_t n) { return yf::party::ItemField(ItemTable::kWeapon, item, n); };
    panel.Label("名称", 48.0f);
    panel.Text(yf::party::ItemName(ItemTable::kWeapon, item), kValueX, 48.0f);
    panel.Label("ブランド", 72.0f);
    panel.Text(yf::party::ItemBrand(ItemTable::kWeapon, item), kValueX, 72.0f);

    static const char* const kKinds[] = {"なし", "剣", "刀", "斧／棍", "銃", "杖"};
    // Indexes kKinds, so the range test below must match its six entries; any other number reads
    // "不明".
    const int32_t kind = field(29);
    panel.Label("種別", 104.0f);
    panel.Word(Sjis(kind >= 0 && kind <= 5 ? kKinds[kind] : "不明"), 104.0f);
    std::string key;
    // Without a positive result there is no key to draw, and the bracketed word stands alone.
    if (YFQmParamTexts::GetWeaponKindName(yf::party::FieldWithItems(), item, &key) > 0)
        panel.KindIcon(key, 104.0f);
    panel.Attribute(field(8), 136.0f);

    panel.Label("射程", 168.0f);
    // A range of 1 is written as a word; other values, 0 included, are printed as numbers.
    if (field(15) == 1)
        panel.Text(Sjis("近接"), kValueX, 168.0f);
    else
        panel.Number("%d", field(15), kValueX, 168.0f);
    panel.Label("ＳＴＲ", 192.0f);
    panel.Number("%d", field(2), kValueX, 192.0f);
    panel.Label("命中率", 216.0f);
    // The sign after the number is the full-width one, which the formatter does not take for a
    // conversion, so it needs no doubling. It is also why this format goes through Sjis while the
    // plain "%d" does not.
    panel.Number(Sjis("%d ％").c_str(), field(14), kValueX, 216.0f);
    panel.Label("必殺率", 240.0f);
    panel.Number(Sjis("%d ％").c_str(), field(13), kValueX, 240.0f);

    float y = 264.0f;
    // A bonus of 0 takes no row, so the next one moves up. The first entry spells out std::pair to
    // fix the element type for the braces after it.
    for (const auto& [label, n] : {std::pair{"ＭＡＧ", 5}, {"ＣＯＭＬＶ", 7}}) {
        if (field(n) == 0)
            continue;
        panel.Label(label, y);
        panel.Number("+ %d", field(n), kValueX, y);
        y += kRow;
    }

    // The special effects, each a number (when it has one) and a sentence.
    struct Line {
        // The item field that decides the line: 0 leaves it out, and for lines without a number
        // any other value merely switches it on.
        int32_t field;
        // Null only for field 26, whose sentence is written out in its own branch.
        const char* sentence;
        bool percent; // "%4d" before the sentence
    };
    // The order here is the order on screen, not that of the field numbers.
    static const Line kLines[] = {
        {19, "％の確率で敵を眠らせる", true},   {26, nullptr, false},
        {20, "％の確率で敵を魅了する", true},   {9, "ドラゴンに２倍のダメージ", false},
        {23, "常時「回復」状態になる", false},  {21, "％の確率で敵を混乱させる", true},
        {18, "％の確率で敵を恐怖させる", true},
    };
    float lineY = y + 48.0f;
    for (const Line& line : kLines) {
        const int32_t value = field(line.field);
        if (value == 0)
            continue;
        // Must be tested before the general branches: the last one would pass this entry's null
        // sentence to Sjis.
        if (line.field == 26) {
            // The number fills the full-width space after "毎ターン".
            panel.Text(Sjis("毎ターン　ポイントのダメージを受ける"), 432.0f, lineY);
            // Four full-width characters at 16 take 64, so the gap starts at 432 + 64 = 496. A
            // change to the sentence's start or its first word has to move this number too.
            panel.Number("%2d", value, 496.0f, lineY);
        } else if (line.percent) {
            // Padding to four characters keeps the digits next to the sentence, which starts 32
            // further right: 5 is written as three spaces and a 5.
            panel.Number("%4d", value, 432.0f, lineY);
            panel.Text(Sjis(line.sentence), 464.0f, lineY);
        } else {
            panel.Text(Sjis(line.sentence), 432.0f, lineY);
        }
        lineY += kRow;
    }
    // y no longer changes after the bonuses, so a lineY still at y + 48 means that no effect was
    // drawn and the heading is left out.
    if (lineY > y + 48.0f)
        panel.Label("その他", y + 24.0f);
}

// Laid out like the weapon panel, but ＤＥＦ and ＡＧＬ are shown even at 0 and the effect fields act
// only as switches. Without ＣＯＭＬＶ the effects' heading is at 240 and the first line at 264; with
// it both are 24 lower.
void YFQmEquipWindow::ShowArmorDetail(int32_t item) {
    Panel panel(*this);
    const auto field = [item](int32_t n) { return yf::party::ItemField(ItemTable::kArmor, item, n); };
    panel.Label("名称", 48.0f);
    panel.Text(yf::party::ItemName(ItemTable::kArmor, item), kValueX, 48.0f);
    panel.Label("ブランド", 72.0f);
    panel.Text(yf::party::ItemBrand(ItemTable::kArmor, item), kValueX, 72.0f);
    // Unlike a weapon's kind, 0 is a real kind here (light armour), so it must not be treated as
    // "none".
    const int32_t kind = field(22);
    panel.Label("種別", 104.0f);
    panel.Word(Sjis(kind == 0 ? "軽装" : kind == 1 ? "重装" : "不明"), 104.0f);
    std::string key;
    if (YFQmParamTexts::GetArmorKindName(yf::party::FieldWithItems(), item, &key) > 0)
        panel.KindIcon(key, 104.0f);
    panel.Attribute(field(8), 136.0f);
    panel.Label("ＤＥＦ", 168.0f);
    panel.Number("+ %d", field(3), kValueX, 168.0f);
    panel.Label("ＡＧＬ", 192.0f);
    panel.Number("+ %d", field(4), kValueX, 192.0f);
    float y = 216.0f;
    if (field(7) != 0) {
        panel.Label("ＣＯＭＬＶ", y);
        panel.Number("+ %d", field(7), kValueX, y);
        y += kRow;
    }
    static const std::pair<int32_t, const char*> kLines[] = {
        {24, "「反射」状態になる"},
        {23, "「回復」状態になる"},
        {11, "「瀕死回復」状態になる"},
        {12, "「状態変化無効」状態になる"},
    };
    float lineY = y + 48.0f;
    for (const auto& [n, sentence] : kLines) {
        if (field(n) == 0)
            continue;
        panel.Text(Sjis(sentence), 464.0f, lineY);
        lineY += kRow;
    }
    if (lineY > y + 48.0f)
        panel.Label("その他", y + 24.0f);
}

// One cursor runs through both tables, so the sentences follow the bonuses without a gap or
// heading. With only ＳＴＲ and ＭＯＶ set, these stand at 72 and 96 and the first sentence at 120.
void YFQmEquipWindow::ShowAccessoryDetail(int32_t item) {
    Panel panel(*this);
    const auto field = [item](int32_t n) { return yf::party::ItemField(ItemTable::kAccessory, item, n); };
    panel.Label("名称", 48.0f);
    panel.Text(yf::party::ItemName(ItemTable::kAccessory, item), kValueX, 48.0f);
    float y = 72.0f;
    // Listed in display order: ＭＡＧ (field 5) comes before ＡＧＬ (field 4), so sorting by field
    // number would change the panel.
    static const std::pair<int32_t, const char*> kBonuses[] = {
        {2, "ＳＴＲ"}, {3, "ＤＥＦ"}, {5, "ＭＡＧ"}, {4, "ＡＧＬ"}, {6, "ＭＯＶ"}, {7, "ＣＯＭＬＶ"},
    };
    for (const auto& [n, label] : kBonuses) {
        if (field(n) == 0)
            continue;
        panel.Label(label, y);
        panel.Number("+ %d", field(n), kValueX, y);
        y += kRow;
    }
    static const std::pair<int32_t, const char*> kLines[] = {
        {21, "「混乱」への耐性"},         {18, "「恐怖」への耐性"},       {19, "「眠り」への耐性"},
        {20, "「魅了」への耐性"},         {17, "「毒」への耐性"},         {24, "「魔法反射」状態になる"},
        {23, "「回復」状態になる"},       {11, "「瀕死回復」状態になる"}, {12, "「状態変化無効」状態になる"},
        {16, "移動方法が「瞬間」になる"},
    };
    for (const auto& [n, sentence] : kLines) {
        if (field(n) == 0)
            continue;
        panel.Text(Sjis(sentence), kLabelX, y);
        y += kRow;
    }
}
