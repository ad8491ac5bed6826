// The world map's points and routes: names in byte order, refusals that change nothing, routes
// found in either order and listed in the order they were added, flags that keep the texts.
#include <gtest/gtest.h>

#include <memory>

#include "screens/world_map_data.h"

namespace {

// Only the name is set; other fields keep the record's own defaults. The result is a unique_ptr
// because AddPoint takes over the record.
std::unique_ptr<WorldMapPointRecord> Point(const char* name) {
    auto point = std::make_unique<WorldMapPointRecord>();
    point->m_strName = name;
    return point;
}

// The two names are stored in the order given, which the listing check further down relies on.
std::unique_ptr<WorldMapRouteRecord> Route(const char* first, const char* second) {
    auto route = std::make_unique<WorldMapRouteRecord>();
    route->m_strFirst = first;
    route->m_strSecond = second;
    return route;
}

TEST(WorldMapDataTest, PointsAndRoutesAreKeptAndRefusedAsTheirNamesSay) {
    YFQmWorldMapData data;
    // The add calls answer 1 for success, -1 for a null record and -8 for a name already present.
    EXPECT_EQ(data.AddPoint(nullptr), -1);
    auto castle = Point("castle");
    castle->x = 10.0f;
    ASSERT_EQ(data.AddPoint(std::move(castle)), 1);
    // The second castle has a different x, so finding 10 and not 99 afterwards proves that the
    // refused record did not overwrite the first.
    auto again = Point("castle");
    again->x = 99.0f;
    EXPECT_EQ(data.AddPoint(std::move(again)), -8);
    EXPECT_EQ(data.FindPoint("castle")->x, 10.0f);
    EXPECT_EQ(data.FindPoint("Castle"), nullptr); // no case folding
    ASSERT_EQ(data.AddPoint(Point("b")), 1);
    ASSERT_EQ(data.AddPoint(Point("Z")), 1);
    // Byte order: capitals before lower case, a prefix first.
    std::string order;
    // The points were added as castle, b, Z, the reverse of the expected text, so a container that
    // kept insertion order would fail here. By first byte, Z is 90, b is 98 and c is 99.
    for (const auto& entry : data.Points())
        order += entry.first + ",";
    EXPECT_EQ(order, "Z,b,castle,");

    EXPECT_EQ(data.AddRoute(nullptr), -1);
    ASSERT_EQ(data.AddRoute(Route("a", "b")), 1);
    EXPECT_EQ(data.AddRoute(Route("a", "b")), -8);
    // A route has no direction: b to a counts as the a to b already held, and both lookups below
    // return the same record.
    EXPECT_EQ(data.AddRoute(Route("b", "a")), -8);
    EXPECT_NE(data.FindRoute("b", "a"), nullptr);
    EXPECT_EQ(data.FindRoute("a", "b"), data.FindRoute("b", "a"));
    EXPECT_EQ(data.FindRoute("a", "c"), nullptr);
    // A route may name a point that does not exist yet.
    ASSERT_EQ(data.AddRoute(Route("b", "nowhere")), 1);
    ASSERT_EQ(data.AddRoute(Route("b", "castle")), 1);
    std::vector<WorldMapRouteRecord*> routes;
    // Point b is the second name of the first route and the first name of the other two, so both
    // ends have to be searched.
    EXPECT_EQ(data.GetRoutesOfPoint("b", &routes), 1);
    ASSERT_EQ(routes.size(), 3u);
    EXPECT_EQ(routes[0]->m_strFirst + "-" + routes[0]->m_strSecond, "a-b");
    EXPECT_EQ(routes[1]->m_strSecond, "nowhere");
    EXPECT_EQ(routes[2]->m_strSecond, "castle");
    // The vector is emptied first so that the check sees only what the next call adds. The name
    // castleX extends castle, which shows that whole names are compared, and finding no route
    // still returns 1.
    routes.clear();
    EXPECT_EQ(data.GetRoutesOfPoint("castleX", &routes), 1);
    EXPECT_TRUE(routes.empty());
    // Three of the six adds succeeded; the null and the two duplicates left nothing behind.
    EXPECT_EQ(data.Routes().size(), 3u);
}

TEST(WorldMapDataTest, HidingAndClearingFlagsKeepRecordsAndTexts) {
    YFQmWorldMapData data;
    auto town = Point("town");
    town->m_bHasEvent = 1;
    town->m_bFreeBattle = 1;
    // This field and the event text are set so that the test can show the clearing calls leave
    // them alone.
    town->m_nPermanent = 1;
    town->m_strEventText1 = "talk";
    ASSERT_EQ(data.AddPoint(std::move(town)), 1);
    ASSERT_EQ(data.AddRoute(Route("castle", "town")), 1);
    data.SetAllPointsVisible(0);
    data.SetAllRoutesVisible(0);
    data.ClearAllPointEvents();
    data.ClearAllFreeBattleFlags();
    // The record was moved into the data, so town is now empty and the point has to be fetched by
    // name.
    const WorldMapPointRecord* point = data.FindPoint("town");
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->m_bVisible, 0);
    EXPECT_EQ(point->m_bHasEvent, 0);
    EXPECT_EQ(point->m_bFreeBattle, 0);
    EXPECT_EQ(point->m_strEventText1, "talk");
    EXPECT_EQ(point->m_nPermanent, 1);
    // The names are given in the opposite order to the one used when adding, so this also relies
    // on the lookup ignoring order.
    EXPECT_EQ(data.FindRoute("town", "castle")->m_bVisible, 0);
}

} // namespace
