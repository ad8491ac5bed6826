// The icon cells of "sys_icon.pic" by name and of "sys_secret.pic" by index.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "battle/battle_icons.h"

namespace {

// Looks up each name twice, for its code and for its cell, and holds both to one table, so a code
// that changes without its cell fails here. The cell lookups return 1 and fill the cell, or return
// -1 and leave it alone; the plain code lookup signals a miss with 0.
TEST(BattleIconsTest, NamesGiveTheirCells) {
    struct Case {
        const char* name;
        int32_t code;
        std::array<float, 4> rect;
    };
    const Case cases[] = {
        {"ground", 100, {0, 0, 23.5f, 23.5f}},
        {"noattr", 106, {24, 24, 23.5f, 23.5f}},
        {"knight", 200, {48, 24, 24, 24}},
        {"dragon", 204, {24, 48, 24, 24}},
        {"sword", 300, {48.5f, 48.5f, 23.5f, 23.5f}},
        {"gun", 304, {24.5f, 72.5f, 23.5f, 23.5f}},
        {"heavy_armor", 305, {48, 72, 24, 24}},
        {"book", 310, {48, 96, 24, 24}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LookupIconCode(c.name), c.code) << c.name;
        YFIconCell cell;
        ASSERT_EQ(IconCellFromName(c.name, &cell), 1) << c.name;
        EXPECT_EQ(cell.m_group, "deco");
        EXPECT_EQ(cell.m_picture, "sys_icon.pic");
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(cell.m_rect[i], c.rect[static_cast<size_t>(i)]) << c.name << " " << i;
    }
}

TEST(BattleIconsTest, UnknownNamesAndIndexesHaveNoCell) {
    YFIconCell cell;
    // The marker must survive all the failing calls below, which shows that a miss does not write
    // the picture name. Index 19 comes last because it succeeds and overwrites the marker; 20 is
    // the first index past the end.
    cell.m_picture = "untouched";
    EXPECT_EQ(LookupIconCode("Sword"), 0); // letter case counts
    EXPECT_EQ(IconCellFromName("Sword", &cell), -1);
    EXPECT_EQ(IconCellFromCode(107, &cell), -1);
    EXPECT_EQ(SecretIconCell(20, &cell), -1);
    EXPECT_EQ(SecretIconCell(-1, &cell), -1);
    EXPECT_EQ(cell.m_picture, "untouched");
    ASSERT_EQ(SecretIconCell(19, &cell), 1);
    EXPECT_EQ(cell.m_picture, "sys_secret.pic");
    EXPECT_EQ((std::array<float, 4>{cell.m_rect[0], cell.m_rect[1], cell.m_rect[2], cell.m_rect[3]}),
              (std::array<float, 4>{40, 240, 40, 40}));
}

} // namespace
