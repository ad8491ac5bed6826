// The row kinds of the shop's goods list: one shared drawing and purchase, told per kind by what
// its row shows and which inventory counter and price table it books against.
#include "screens/party/shop_list_entry.h"

#include <string>

#include "battle/battle_state.h"
#include "game/data/item_database.h"
#include "game/data/param_texts.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_queries.h"
#include "gui/windows/picture_window.h"
#include "io/text_format.h"
#include "platform/text/sjis.h"
#include "screens/party/party_support.h"
#include "screens/party/shop_stock.h"

using yf::party::ItemTable;
using yf::platform::Sjis;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

// What one kind's row shows of a good.
struct RowLook {
    std::string name;
    // Kinds with a brand move the name to 168, because DrawRow puts the brand text to the left of
    // it.
    float nameX = 80.0f;
    bool hasBrand = false;
    std::string brand;
    std::string detail; // empty: none
    float detailX = 80.0f;
    // Characters advance by this factor times the style's size: 0.5 at size 12 gives 6. Kinds
    // whose detail is plain full-width text set it to 1.
    float detailFactor = 0.5f;
    bool detailMedium = false;
    std::string iconKey; // empty: none
    bool hasAttribute = false;
    // Read only when hasAttribute is true.
    int32_t attribute = 0;
};

// A kind: its inventory category and price table; each draws its own look.
class ShopGoodsEntry : public YFQmShopListEntry {
public:
    ShopGoodsEntry(int32_t inventory, ItemTable prices, bool noneForZero)
        : m_inventory(inventory), m_prices(prices), m_noneForZero(noneForZero) {}

    // Draws everything the kinds share and asks Look for the rest, so a new kind needs only its
    // own Look. The unnamed argument is not used.
    void DrawRow(YFPictureWindow& window, int32_t item, int32_t, float x, float y, float width,
                 const YFTextMetrics& large, const YFTextMetrics& medium, const YFTextMetrics& small,
                 std::vector<int32_t>* parts) override {
        if (!yf::party::FieldWithItems())
            return;
        // A null parts pointer is allowed: the parts are still drawn, but their ids are not
        // reported.
        const auto keep = [parts](int32_t part) {
            if (part != 0 && parts)
                parts->push_back(part);
        };
        keep(yf::party::AddPlate(window, x + 16.0f, y, width - 32.0f, 52.0f));
        // In kinds that treat item 0 as "none", the row ends after the plate and that word,
        // without count, price or icon.
        if (m_noneForZero && item == 0) {
            keep(yf::party::AddText(window, yf::party::NoneText(), x + 80.0f, y + 2.0f, large));
            return;
        }
        const RowLook look = Look(item);
        keep(yf::party::AddText(window, look.name, look.nameX, y + 2.0f, large));
        if (look.hasBrand)
            keep(yf::party::AddText(window, look.brand, x + 68.0f, y + 6.0f, small));
        keep(yf::party::AddText(window, Sjis("所持数："), x + width - 128.0f, y + 26.0f, small));
        std::string text;
        keep(yf::party::AddText(window, FormatText(text, 100, "%d", OwnedCount(item)), x + width - 80.0f,
                                y + 26.0f, small, 7.0f / 12.0f));
        // The number is padded to six places to keep prices right-aligned. 500 becomes "   500zt",
        // eight characters of 0.625 x 16 = 10 each, so in a row 400 wide at x = 0 it runs from 300
        // to 380.
        keep(yf::party::AddText(window, FormatText(text, 100, "%6dzt", Price(item)), x + width - 100.0f,
                                y + 2.0f, large, 0.625f));
        if (!look.detail.empty())
            keep(yf::party::AddText(window, look.detail, look.detailX, y + 26.0f,
                                    look.detailMedium ? medium : small, look.detailFactor));
        keep(yf::party::AddKeyIcon(window, look.iconKey, x + 24.0f, y + 2.0f));
        if (look.hasAttribute)
            keep(yf::party::AddAttributeIcon(window, look.attribute, x + 48.0f, y + 10.0f, 16.0f));
    }

    // A failed lookup shows as 0 here. Buy makes its own lookup, because it has to tell a failure
    // from an empty counter.
    int32_t OwnedCount(int32_t item) override {
        int32_t count = 0;
        if (GetInventoryCount(yf::party::State(), m_inventory, item, &count) < 1)
            return 0;
        return count;
    }

    int32_t Price(int32_t item) override {
        // ItemField would answer 0 without the item database, which would make the good free; a
        // high price is given instead.
        if (!yf::party::FieldWithItems())
            return 9999;
        return yf::party::ItemField(m_prices, item, yf::item_field::kPrice);
    }

    // Money is tested first, so a party short of money gets that answer even when its counter is
    // full. An exact sum is enough. With 500 in hand, a price of 300 and 4 owned, the counter goes
    // to 5 and 200 remain.
    int32_t Buy(int32_t item) override {
        const int32_t money = GetMoney();
        const int32_t price = Price(item);
        if (money < price)
            return kShopNoMoney;
        YFQmBattleState& state = yf::party::State();
        int32_t owned = 0;
        if (GetInventoryCount(state, m_inventory, item, &owned) < 1)
            return kShopBuyFailed;
        // The counter stops at 99: a piece bought beyond it would be paid for and lost.
        if (owned >= kMaxOwned)
            return kShopCounterFull;
        // The piece is added before the money is taken, so a failed add costs nothing.
        if (AddInventoryCount(state, m_inventory, item, 1) < 1)
            return kShopBuyFailed;
        SetMoney(money - price);
        return kShopBought;
    }

protected:
    // Called from DrawRow after the item database was found and the "none" row was dealt with.
    virtual RowLook Look(int32_t item) const = 0;

    // Null without a battle field. DrawRow has checked for one before Look hands this to the text
    // builders.
    static const YFQmBattleField* Field() { return yf::party::State().BattleField(); }

private:
    // The counter that OwnedCount reads and that Buy checks and raises.
    int32_t m_inventory;
    // The table for the price alone. Names may come from elsewhere, as with scrolls, which are
    // named after spells.
    ItemTable m_prices;
    bool m_noneForZero;
};

class WeaponEntry : public ShopGoodsEntry {
public:
    WeaponEntry() : ShopGoodsEntry(kInventoryWeapons, ItemTable::kWeapon, true) {}

protected:
    RowLook Look(int32_t item) const override {
        RowLook look;
        look.name = yf::party::ItemName(ItemTable::kWeapon, item, yf::party::NoneText());
        look.nameX = 168.0f;
        look.hasBrand = true;
        look.brand = yf::party::ItemBrand(ItemTable::kWeapon, item, Sjis("ノーブランド"));
        YFQmParamTexts::BuildWeaponStatText(Field(), item, &look.detail);
        // The name of the weapon's kind doubles as the key of its icon.
        YFQmParamTexts::GetWeaponKindName(Field(), item, &look.iconKey);
        const int32_t attribute = yf::party::ItemField(ItemTable::kWeapon, item, yf::item_field::kAttribute);
        // The call writes the attribute and its result decides whether an icon is drawn, so an
        // invalid code draws none.
        look.hasAttribute = YFQmParamTexts::ValidateAttribute(attribute, &look.attribute) > 0;
        return look;
    }
};

// Built like the weapon row but on the armour tables; a change to the layout of one usually
// belongs in the other too.
class ArmorEntry : public ShopGoodsEntry {
public:
    ArmorEntry() : ShopGoodsEntry(kInventoryArmours, ItemTable::kArmor, true) {}

protected:
    RowLook Look(int32_t item) const override {
        RowLook look;
        look.name = yf::party::ItemName(ItemTable::kArmor, item, yf::party::NoneText());
        look.nameX = 168.0f;
        look.hasBrand = true;
        look.brand = yf::party::ItemBrand(ItemTable::kArmor, item, Sjis("ノーブランド"));
        YFQmParamTexts::BuildArmorStatText(Field(), item, &look.detail);
        YFQmParamTexts::GetArmorKindName(Field(), item, &look.iconKey);
        const int32_t attribute = yf::party::ItemField(ItemTable::kArmor, item, yf::item_field::kAttribute);
        look.hasAttribute = YFQmParamTexts::ValidateAttribute(attribute, &look.attribute) > 0;
        return look;
    }
};

// Shows no brand and no attribute, so the name keeps its default place, and all accessories share
// one icon key.
class AccessoryEntry : public ShopGoodsEntry {
public:
    AccessoryEntry() : ShopGoodsEntry(kInventoryAccessories, ItemTable::kAccessory, true) {}

protected:
    RowLook Look(int32_t item) const override {
        RowLook look;
        look.name = yf::party::ItemName(ItemTable::kAccessory, item, yf::party::NoneText());
        YFQmParamTexts::BuildAccessoryStatText(Field(), item, &look.detail);
        look.iconKey = "accessory";
        return look;
    }
};

class ItemEntry : public ShopGoodsEntry {
public:
    // With false here, item 0 is looked up and drawn like any other good instead of as a "none"
    // row.
    ItemEntry() : ShopGoodsEntry(kInventoryConsumables, ItemTable::kConsumable, false) {}

protected:
    RowLook Look(int32_t item) const override {
        RowLook look;
        look.name = yf::party::ItemName(ItemTable::kConsumable, item, yf::party::NoneText());
        YFQmParamTexts::GetConsumableEffectText(item, &look.detail);
        // The effect text advances by the full size per character, unlike the stat lines of
        // weapons and armour, which stay at half.
        look.detailFactor = 1.0f;
        look.iconKey = "item";
        return look;
    }
};

// Skill books are consumables: they count, cost and buy as the items do.
class BookEntry : public ItemEntry {
protected:
    // Only the look differs from ItemEntry; counter, price table and purchase are inherited, so
    // books and items share their stock.
    RowLook Look(int32_t item) const override {
        RowLook look;
        look.name = yf::party::ItemName(ItemTable::kConsumable, item, yf::party::NoneText());
        // Skill 0 means that the book teaches none. A skill number without a name falls back to
        // the same word, so the brackets are not left empty.
        const int32_t skill =
            yf::party::ItemField(ItemTable::kConsumable, item, yf::item_field::kSkillTaught);
        const std::string skillName =
            skill == 0 ? yf::party::NoneText() : yf::party::SkillName(skill, yf::party::NoneText());
        FormatText(look.detail, 100, Sjis("（スキル：%s）").c_str(), skillName.c_str());
        look.detailMedium = true;
        look.detailFactor = 1.0f;
        look.iconKey = "book";
        return look;
    }
};

class ScrollEntry : public ShopGoodsEntry {
public:
    ScrollEntry() : ShopGoodsEntry(kInventoryScrolls, ItemTable::kScroll, false) {}

protected:
    // The scroll's item number serves as the spell number too: name, description and attribute are
    // looked up by spell, while count and price use the scroll tables under the same number.
    RowLook Look(int32_t item) const override {
        RowLook look;
        look.name = yf::party::SpellName(item, yf::party::NoneText());
        look.detail = ShopSpellDescription(item);
        look.detailX = 72.0f;
        look.iconKey = "scroll";
        // The battle field is tested here because this line calls through the pointer itself.
        const int32_t attribute = Field() ? Field()->GetSpellAttribute(item) : 0;
        look.hasAttribute = YFQmParamTexts::ValidateAttribute(attribute, &look.attribute) > 0;
        return look;
    }
};

// The shop's words about spells 1..18 (UTF-8; the cost comes from the spell table).
constexpr const char* kSpellLines[] = {
    "",
    "敵ひとりに炎を放つ",
    "炎の玉が周りを焼く",
    "炎の嵐が広く燃やす",
    "敵ひとりを風で裂く",
    "一直線に風が走る",
    "竜巻が敵をなぎ払う",
    "味方ひとりを癒す",
    "敵ひとりを眠らせる",
    "周りの味方を癒す",
    "状態異常を治す",
    "石つぶてを降らせる",
    "状態の変化を防ぐ",
    "敵ひとりを魅了する",
    "魔法を防ぐ結界",
    "聖なる光で敵を討つ",
    "敵の体力を削り取る",
    "敵の命を吸い取る",
    "闇が敵を包み蝕む",
};

} // namespace

std::string ShopSpellDescription(int32_t spell) {
    // The limits match kSpellLines, whose entry 0 is a blank filler so that the spell number can
    // be the index. A further spell needs both a line there and a higher limit here.
    if (spell < 1 || spell > 18)
        return std::string();
    const YFQmBattleField* field = yf::party::State().BattleField();
    // Without a battle field or a table entry the cost is shown as 0, and the words still follow.
    const YFQmMagicInfo* info = field ? field->MagicTable().Get(spell) : nullptr;
    std::string line;
    FormatText(line, 64, "MP%d ", info ? info->m_cost : 0);
    // Drawn at half advance, a full-width character takes its own and the space's place.
    const std::string words = Sjis(kSpellLines[spell]);
    // Walks the bytes of the Shift-JIS text. A lead byte takes its second byte along, so that byte
    // is not examined as a character of its own, and a space follows: one full-width character
    // becomes three bytes. At size 12 and factor 0.5 that is 6 + 6 = 12, its full width.
    // Single-byte characters get no space. The length test keeps a lead byte at the very end from
    // reading past the text.
    for (size_t i = 0; i < words.size(); ++i) {
        line += words[i];
        if (yf::platform::IsSjisLeadByte(static_cast<unsigned char>(words[i])) && i + 1 < words.size()) {
            line += words[++i];
            line += ' ';
        }
    }
    return line;
}

// Picks the kind that decides both look and bookkeeping. Any category not named here gets the
// weapon row, so the caller receives an entry for every value.
std::unique_ptr<YFQmShopListEntry> MakeShopListEntry(int32_t category) {
    switch (category) {
    case kShopPotion:
        return std::make_unique<ItemEntry>();
    case kShopArmor:
        return std::make_unique<ArmorEntry>();
    case kShopAccessory:
        return std::make_unique<AccessoryEntry>();
    case kShopScroll:
        return std::make_unique<ScrollEntry>();
    case kShopBook:
        return std::make_unique<BookEntry>();
    default:
        return std::make_unique<WeaponEntry>();
    }
}
