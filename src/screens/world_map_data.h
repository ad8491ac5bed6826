#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/result_codes.h"

// One place of the world map.
struct WorldMapPointRecord {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    std::string m_strName;
    std::string m_strSecondName; // kept with the point, read by nothing
    uint8_t m_bVisible = 1;      // only visible points get a figure
    int32_t m_nFigureId = 0;     // of the last world-map set-up; 0 without a figure
    uint8_t m_bHasEvent = 0;
    uint8_t m_bFreeBattle = 0;
    std::string m_strEventText1;
    std::string m_strEventText2;
    int32_t m_nPermanent = 0; // 1: the event stays after it was taken
    float m_fBillboardWidth = 0.0f, m_fBillboardHeight = 0.0f;
    float m_fBillboardSrcX = 0.0f, m_fBillboardSrcY = 0.0f;
    float m_fBillboardSrcWidth = 0.0f, m_fBillboardSrcHeight = 0.0f;
    std::string m_strBillboardFolder;
    std::string m_strBillboardPicture;
};

// One route between two points; the first name is the smaller in byte order.
struct WorldMapRouteRecord {
    std::string m_strFirst;
    std::string m_strSecond;
    uint8_t m_bVisible = 1;  // only visible routes get a strip and are offered for travel
    int32_t m_nFigureId = 0; // the strip holder of the last set-up; 0 without one
};

// The world map's points, routes and shop flag, kept for the whole run of the program: one
// object, reached through Instance(). Nothing removes a single point or route (scripts hide
// them). Names compare as bytes. Main thread only.
class YFQmWorldMapData {
public:
    static YFQmWorldMapData& Instance();

    YFQmWorldMapData() = default;
    ~YFQmWorldMapData() { ClearAll(); }
    YFQmWorldMapData(const YFQmWorldMapData&) = delete;
    YFQmWorldMapData& operator=(const YFQmWorldMapData&) = delete;

    // 1; -1 without a record; -8 when a point of that name is stored (the record is dropped).
    int32_t AddPoint(std::unique_ptr<WorldMapPointRecord> point);
    WorldMapPointRecord* FindPoint(const std::string& name) const;
    void SetAllPointsVisible(uint8_t visible);
    // Clears every has-event byte; texts and permanent values stay.
    void ClearAllPointEvents();
    void ClearAllFreeBattleFlags();

    // The caller has put the names in byte order. 1; -1 without a record; -8 when the two points
    // are joined already (the record is dropped).
    int32_t AddRoute(std::unique_ptr<WorldMapRouteRecord> route);
    // The route between the two names, in either order; null when none.
    WorldMapRouteRecord* FindRoute(const std::string& a, const std::string& b) const;
    // Appends the routes of the point in the order they were added: 1.
    int32_t GetRoutesOfPoint(const std::string& name, std::vector<WorldMapRouteRecord*>* out) const;
    void SetAllRoutesVisible(uint8_t visible);
    void ClearRoutes();
    // Only at program exit: points and routes live as long as the program, through new games
    // and loaded saves, so scripts add them once per run.
    void ClearAll();

    // Name order (byte order): the order in which the world map makes its figures.
    const std::map<std::string, std::unique_ptr<WorldMapPointRecord>>& Points() const { return m_points; }
    // Insertion order; the index is the route's number.
    const std::vector<std::unique_ptr<WorldMapRouteRecord>>& Routes() const { return m_routes; }

    uint8_t m_bShopAvailable = 0; // the world-map menu offers the shop while set

private:
    std::map<std::string, std::unique_ptr<WorldMapPointRecord>> m_points;
    std::vector<std::unique_ptr<WorldMapRouteRecord>> m_routes;
    // Each route twice, under both names; a multimap keeps the insertion order of equal keys.
    std::multimap<std::string, WorldMapRouteRecord*> m_routeIndex;
};
