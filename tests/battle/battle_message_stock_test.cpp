// The message stock of the current action: filter masks, queries that take or keep, the
// per-unit points, and the lines of the messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/battle_message_stock.h"
#include "battle_fixture.h"
#include "platform/text/sjis.h"

namespace {

using yf::platform::Sjis;

// Fills a stock by hand with messages of a code, a unit and a value, then checks what the queries
// return and what they leave behind. Matches decides by mask which codes a query selects. A query
// whose last argument is true also removes what it returns, so later expectations depend on the
// earlier calls. Codes reduces a result to its code sequence, which makes both selection and order
// comparable.
std::vector<int32_t> Codes(const std::vector<YFQmBattleMessage>& messages) {
    std::vector<int32_t> codes;
    for (const YFQmBattleMessage& m : messages)
        codes.push_back(m.m_code);
    return codes;
}

TEST(BattleMessageStockTest, MasksSelectTheirGroupsOfCodes) {
    struct Case {
        int32_t mask;
        std::vector<int32_t> selected; // of the codes 0..28
    };
    // Combined bits select the union of their groups: 0x6b is 0x40 + 0x20 + 0x8 + 0x2 + 0x1, which
    // gives 2 to 6, 22 to 27, 1, 9 and 8.
    const Case cases[] = {
        {0x1, {8}},
        {0x2, {9}},
        {0x4, {13}},
        {0x8, {1}},
        {0x10, {16}},
        {0x20, {22, 23, 24, 25, 26, 27}},
        {0x40, {2, 3, 4, 5, 6}},
        {0x80, {7}},
        {0x100, {15}},
        {0x200, {10, 11, 12, 17}},
        {0x6b, {1, 2, 3, 4, 5, 6, 8, 9, 22, 23, 24, 25, 26, 27}},
        {0, {}},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> selected;
        // Starting at -1 also shows that none of these masks lets a negative code through.
        for (int32_t code = -1; code <= 28; ++code)
            if (YFQmBattleMessageStock::Matches(code, c.mask))
                selected.push_back(code);
        EXPECT_EQ(selected, c.selected) << std::hex << c.mask;
    }
    // A negative mask has bit 0x8000 and selects every code, also those no other bit names.
    for (int32_t code : {-5, 0, 14, 18, 21, 28, 99})
        EXPECT_TRUE(YFQmBattleMessageStock::Matches(code, -1)) << code;
}

TEST(BattleMessageStockTest, QueriesTakeOnlyTheSelectedMessages) {
    YFQmBattleMessageStock stock;
    stock.Append(8, 3, 12);
    stock.Append(1, 3, 5);
    stock.Append(8, 3, 7);
    stock.Append(9, 4, 0);
    stock.Append(14, 4, 0);
    int32_t value = -1;
    EXPECT_EQ(stock.GetDamagePoints(3, &value), 1);
    EXPECT_EQ(value, 12); // the first
    EXPECT_EQ(stock.GetHealPoints(3, &value), 1);
    EXPECT_EQ(value, 5);
    // Unit 4 has only codes 9 and 14, so both point queries return -6 and must leave this -1 in
    // place.
    value = -1;
    EXPECT_EQ(stock.GetDamagePoints(4, &value), -6);
    EXPECT_EQ(stock.GetHealPoints(4, &value), -6);
    EXPECT_EQ(value, -1);
    int32_t killed = -1;
    EXPECT_EQ(stock.IsKilled(4, &killed), 1);
    EXPECT_EQ(killed, 1);
    EXPECT_EQ(stock.IsKilled(3, &killed), 1);
    EXPECT_EQ(killed, 0);

    // The stale entry 99 shows that a query replaces the contents of the vector instead of adding
    // to them.
    std::vector<YFQmBattleMessage> out = {{99, 0, 0}};
    stock.Query(-1, &out, false);
    EXPECT_EQ(Codes(out), (std::vector<int32_t>{8, 1, 8, 9, 14}));
    stock.Query(0, &out, false);
    EXPECT_TRUE(out.empty());
    stock.QueryUnit(0x1, 3, &out, true);
    EXPECT_EQ(Codes(out), (std::vector<int32_t>{8, 8}));
    stock.Query(-1, &out, false);
    EXPECT_EQ(Codes(out), (std::vector<int32_t>{1, 9, 14})); // the rest keep their order
    // Of the remaining 1, 9 and 14, the mask takes 1 through 0x8 and 9 through 0x2; 14 stays,
    // hence the count of 1.
    stock.Query(0x6b, &out, true);
    EXPECT_EQ(Codes(out), (std::vector<int32_t>{1, 9}));
    EXPECT_EQ(stock.GetCount(), 1); // the full cure is in no banner
    stock.Clear();
    EXPECT_EQ(stock.GetCount(), 0);
}

TEST(BattleMessageStockTest, LinesWidenTheirPointsAndNameUnknownCodes) {
    EXPECT_EQ(YFQmBattleMessageStock::GetMessageText({1, 0, 120}), Sjis("１２０ポイント回復しました。"));
    EXPECT_EQ(YFQmBattleMessageStock::GetMessageText({8, 0, 7}), Sjis("７ポイントのダメージを受けました。"));
    EXPECT_EQ(YFQmBattleMessageStock::GetMessageText({9, 0, 0}), Sjis("死亡しました。"));
    EXPECT_EQ(YFQmBattleMessageStock::GetMessageText({27, 0, 0}), Sjis("健康になりました。"));
    // Here the number keeps its ASCII digits and its sign, as in (-3), unlike the points above.
    for (int32_t code : {18, 21, 28, -3})
        EXPECT_EQ(YFQmBattleMessageStock::GetMessageText({code, 0, 0}),
                  Sjis("謎メッセージ(" + std::to_string(code) + ")"));
}

TEST(BattleMessageStockTest, UnitNamesComeFromTheField) {
    YFQmBattleField field;
    *field.Unit(2) = battletest::Record("hero", true, 0);
    EXPECT_EQ(YFQmBattleMessageStock::GetMessageUnitName({8, 2, 1}, &field), "hero");
    EXPECT_EQ(YFQmBattleMessageStock::GetMessageUnitName({8, 36, 1}, &field), Sjis("？"));
    EXPECT_EQ(YFQmBattleMessageStock::GetMessageUnitName({8, 2, 1}, nullptr), Sjis("？"));
}

} // namespace
