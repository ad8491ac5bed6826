/*
 * Loads battle maps, unit sets and single unit records, and saves unit sets. A load by name
 * becomes a pack member and a loose path, and a lambda passes the opened archive to the reader for
 * that kind of data. Units go onto the grid only after the whole read succeeds. The show variants
 * then place the units again and build the terrain kinds from the grid just filled. A failed load
 * can leave part of a file in the field, so callers must check the result.
 */
#include "game/data/battle_files.h"

#include <cstring>

#include "game/data/battle_map_file.h"
#include "game/rules/battle_field.h"
#include "game/rules/unit_param.h"
#include "io/atomic_file.h"
#include "io/binary_archive.h"
#include "io/file_exception.h"
#include "io/file_streams.h"
#include "io/game_path.h"
#include "io/pack_or_loose.h"

namespace {

// LoadAllEnemies keeps slots 0..17 of the field's 36, so only slots 18..35 take the records of the
// loaded set.
constexpr int kPlayerSlots = 18;

// The folder goes into the loose path only: "a" with kMapFolder gives the member "a" and the loose
// file "data\btl_map\a".
yf::PackOrLoose Where(const char* folder, const std::string& name) {
    yf::PackOrLoose where;
    where.packPath = YFQmBattleFiles::kPackPath;
    where.memberName = name;
    where.loosePath = std::string(folder) + "\\" + name;
    // Only a member that does not open leaves a trace.
    where.log.fileOpenFailed = nullptr;
    return where;
}

// The map reader sets what it reads as it goes; only a whole file places the units.
int32_t ReadBattleMap(YFQmBattleField* field, const yf::PackOrLoose& where) {
    // Tested before any file is opened, because SerializeMap throws when there is no field or
    // grid.
    if (!field || !field->Grid())
        return -1;
    const int32_t result = yf::LoadFromPackOrLoose(
        where, [&](YFBinaryArchive& archive) { return YFQmBattleMapFile::SerializeMap(archive, field); });
    if (result <= 0)
        return -1;
    field->PlaceAllUnits();
    return 1;
}

// The rest of a load to show: all units, then the on-field ones, and the terrain kinds.
int32_t ShowLoadedMap(YFQmBattleField* field, YFQmBattleFiles::TerrainKindMap* terrain,
                      const std::function<void(const YFQmBattleFiles::TerrainKindMap&)>& show) {
    field->PlaceAllUnits();
    field->PlaceUnitsOnField();
    YFQmBattleFiles::TerrainKindMap local;
    // A caller that passes no terrain still gets show called, with a map that dies on return, so
    // show must not keep the reference.
    YFQmBattleFiles::TerrainKindMap* map = terrain ? terrain : &local;
    YFQmBattleFiles::BuildTerrainMap(field, map);
    if (show)
        show(*map);
    return 1;
}

} // namespace

// The record's memory layout is the file format: changing the struct's size or field order breaks
// existing files.
int32_t YFQmBattleFiles::ReadUnitParamRecord(YFBinaryArchive& archive, YFQmUnitParam* record) {
    if (!record || !archive.IsLoading())
        return -1;
    std::memset(record, 0, sizeof(*record));
    archive.SerializeTag(kUnitTag);
    archive.SerializeBytes(record, static_cast<int32_t>(sizeof(*record)));
    return 1;
}

int32_t YFQmBattleFiles::WriteUnitParamRecord(YFBinaryArchive& archive, const YFQmUnitParam* record) {
    if (!record || !archive.IsStoring())
        return -1;
    // SerializeBytes also fills its buffer when loading, so it gets a copy and never a pointer to
    // the const record.
    YFQmUnitParam copy = *record;
    archive.SerializeTag(kUnitTag);
    archive.SerializeBytes(&copy, static_cast<int32_t>(sizeof(copy)));
    return 1;
}

int32_t YFQmBattleFiles::SaveUnitSetFile(YFQmBattleField* field, const std::string& gamePath) {
    const std::optional<std::string> real = yf::ResolveGamePathForWrite(gamePath);
    yf::AtomicFileWriter file;
    // Tested left to right, so the target is opened only for a real field and an accepted path.
    if (!field || !real || !file.Open(*real))
        return kSaveCannotOpen;
    try {
        // The stream and archive end with the try block, before Commit or Abandon touches the
        // file.
        YFFileOutputStream stream(file.Get());
        YFBinaryArchive archive(stream);
        field->SerializeUnitSet(archive);
    } catch (const YFFileException&) {
        file.Abandon();
        return kSaveFailed;
    }
    return file.Commit() ? kSaved : kSaveFailed;
}

int32_t YFQmBattleFiles::LoadUnitParamFile(const std::string& name, YFQmUnitParam* record) {
    if (!record)
        return -1;
    // A failed read leaves the record zeroed or partly filled.
    const int32_t result = yf::LoadFromPackOrLoose(Where(kParamFolder, name), [&](YFBinaryArchive& archive) {
        return ReadUnitParamRecord(archive, record);
    });
    // The -1 of ReadUnitParamRecord and a 0 from the loader both come out as -1.
    return result > 0 ? 1 : -1;
}

int32_t YFQmBattleFiles::LoadBattleMap(YFQmBattleField* field, const std::string& name) {
    if (name.empty())
        return -1;
    return ReadBattleMap(field, Where(kMapFolder, name));
}

int32_t YFQmBattleFiles::LoadBattleMapFile(YFQmBattleField* field, const std::string& path) {
    if (path.empty())
        return -1;
    // With packPath and memberName left unset, only the loose file is named, and its path is taken
    // as it stands.
    yf::PackOrLoose where;
    where.loosePath = path;
    where.loosePathIsPlain = true;
    return ReadBattleMap(field, where);
}

int32_t YFQmBattleFiles::LoadBattleParams(YFQmBattleField* field, const std::string& name) {
    if (name.empty() || !field)
        return -1;
    const yf::PackOrLoose where = Where(kParamFolder, name);
    // A set that fails part-way leaves the records read before the damage.
    const int32_t result = yf::LoadFromPackOrLoose(
        where, [&](YFBinaryArchive& archive) { return field->SerializeUnitSet(archive); });
    // The loose path tells the two failures apart: -1 if it resolves to a file, 0 if it does not.
    if (result <= 0)
        return yf::ResolveGamePath(where.loosePath) ? -1 : 0;
    field->PlaceAllUnits();
    return 1;
}

int32_t YFQmBattleFiles::LoadAllEnemies(YFQmBattleField* field, const std::string& name) {
    if (name.empty() || !field)
        return -1;
    // All 18 records are copied before the load starts, so a slot that cannot be read stops the
    // call with the field unchanged.
    YFQmUnitParam kept[kPlayerSlots];
    for (int slot = 0; slot < kPlayerSlots; ++slot)
        if (!field->GetUnitParam(slot, &kept[slot]))
            return -1;
    // The player's slots come back whatever the load gave: a set that fails part-way must not
    // leave its records in them, where the write-back would carry them into the party.
    const bool loaded = LoadBattleParams(field, name) >= 1;
    for (int slot = 0; slot < kPlayerSlots; ++slot)
        if (!field->SetUnitParam(slot, kept[slot]))
            return -1;
    // LoadBattleParams' 0 for a missing loose file also becomes -1 here.
    return loaded ? 1 : -1;
}

// The terrain pointer must not be null. Without a field or grid the map comes out all zero.
void YFQmBattleFiles::BuildTerrainMap(const YFQmBattleField* field, TerrainKindMap* terrain) {
    terrain->fill(0);
    if (!field || !field->Grid())
        return;
    const YFQmBattleMapGrid& grid = *field->Grid();
    for (int x = 0; x < YFQmBattleMapGrid::kSize; ++x) {
        for (int y = 0; y < YFQmBattleMapGrid::kSize; ++y) {
            // The range is tested on the int before it is narrowed: 257 gives 0, where a bare cast
            // to a byte would give 1. Cell (2, 5) lands at index 2 * 32 + 5 = 69.
            const int value = grid.GetTerrain(x, y);
            (*terrain)[YFQmBattleMapGrid::Index(x, y)] =
                value >= 1 && value <= 3 ? static_cast<uint8_t>(value) : 0;
        }
    }
}

int32_t YFQmBattleFiles::LoadAndShowBattleMap(YFQmBattleField* field, const std::string& name,
                                              TerrainKindMap* terrain,
                                              const std::function<void(const TerrainKindMap&)>& show) {
    // On failure the caller's terrain is left as it was and show is not called.
    if (!field || name.empty() || LoadBattleMap(field, name) <= 0)
        return -1;
    return ShowLoadedMap(field, terrain, show);
}

int32_t YFQmBattleFiles::LoadAndShowBattleMapFile(YFQmBattleField* field, const std::string& path,
                                                  TerrainKindMap* terrain,
                                                  const std::function<void(const TerrainKindMap&)>& show) {
    if (!field || path.empty() || LoadBattleMapFile(field, path) <= 0)
        return -1;
    return ShowLoadedMap(field, terrain, show);
}
