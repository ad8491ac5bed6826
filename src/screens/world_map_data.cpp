/*
 * Holds the map's points by name and its routes in insertion order, plus an index that reaches a
 * route from either end. AddRoute uses FindRoute to refuse a pair that is joined already, and both
 * FindRoute and GetRoutesOfPoint read the index. The index holds bare pointers to the records that
 * m_routes owns, so the two must be filled and cleared together.
 */
#include "screens/world_map_data.h"

YFQmWorldMapData& YFQmWorldMapData::Instance() {
    static YFQmWorldMapData data;
    return data;
}

int32_t YFQmWorldMapData::AddPoint(std::unique_ptr<WorldMapPointRecord> point) {
    if (!point)
        return -1;
    if (m_points.count(point->m_strName) != 0)
        return kResultExists;
    // Copied first, so the key does not depend on a record that the same call moves away.
    const std::string name = point->m_strName;
    m_points.emplace(name, std::move(point));
    return 1;
}

WorldMapPointRecord* YFQmWorldMapData::FindPoint(const std::string& name) const {
    const auto it = m_points.find(name);
    return it == m_points.end() ? nullptr : it->second.get();
}

void YFQmWorldMapData::SetAllPointsVisible(uint8_t visible) {
    for (auto& entry : m_points)
        entry.second->m_bVisible = visible;
}

void YFQmWorldMapData::ClearAllPointEvents() {
    for (auto& entry : m_points)
        entry.second->m_bHasEvent = 0;
}

void YFQmWorldMapData::ClearAllFreeBattleFlags() {
    for (auto& entry : m_points)
        entry.second->m_bFreeBattle = 0;
}

int32_t YFQmWorldMapData::AddRoute(std::unique_ptr<WorldMapRouteRecord> route) {
    if (!route)
        return -1;
    if (FindRoute(route->m_strFirst, route->m_strSecond))
        return kResultExists;
    // Growing m_routes moves only the owning pointers, not the records, so the addresses in the
    // index stay good.
    m_routeIndex.emplace(route->m_strFirst, route.get());
    m_routeIndex.emplace(route->m_strSecond, route.get());
    m_routes.push_back(std::move(route));
    return 1;
}

WorldMapRouteRecord* YFQmWorldMapData::FindRoute(const std::string& a, const std::string& b) const {
    const auto range = m_routeIndex.equal_range(a);
    for (auto it = range.first; it != range.second; ++it) {
        WorldMapRouteRecord* route = it->second;
        if ((route->m_strFirst == a && route->m_strSecond == b) ||
            (route->m_strFirst == b && route->m_strSecond == a))
            return route;
    }
    return nullptr;
}

int32_t YFQmWorldMapData::GetRoutesOfPoint(const std::string& name,
                                           std::vector<WorldMapRouteRecord*>* out) const {
    // An unknown name gives an empty range: nothing is appended and the result is still 1.
    const auto range = m_routeIndex.equal_range(name);
    for (auto it = range.first; it != range.second; ++it)
        out->push_back(it->second);
    return 1;
}

void YFQmWorldMapData::SetAllRoutesVisible(uint8_t visible) {
    for (auto& route : m_routes)
        route->m_bVisible = visible;
}

void YFQmWorldMapData::ClearRoutes() {
    // The index goes first, so it never points at freed routes.
    m_routeIndex.clear();
    m_routes.clear();
}

void YFQmWorldMapData::ClearAll() {
    m_points.clear();
    ClearRoutes();
}
