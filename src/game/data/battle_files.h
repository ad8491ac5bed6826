#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "game/rules/battle_map_grid.h"

class YFBinaryArchive;
class YFQmBattleField;
struct YFQmUnitParam;

// The battle's data files as the battle script names them: battle maps, unit sets of 36
// records, and single unit records. Each is looked for as a member of "data\par.pak" under its
// name unchanged, then as a loose file ("data\btl_map\<name>" for maps, "data\btl_param\<name>"
// for the rest). A member that does not open writes one debug-log line; a member that fails
// while read is passed over for the loose file. A failed read leaves what it read before the
// damage: the records of a unit set, a record partly filled, the values of a map.
class YFQmBattleFiles {
public:
    static constexpr const char* kPackPath = "data\\par.pak";
    static constexpr const char* kParamFolder = "data\\btl_param";
    static constexpr const char* kMapFolder = "data\\btl_map";
    static constexpr const char* kUnitTag = "QMPARAM";

    // One byte per grid cell (index x * 32 + y): the cell's terrain value when 1, 2 or 3, else 0.
    using TerrainKindMap = std::array<uint8_t, YFQmBattleMapGrid::kCells>;

    // Reads a map into the field and its grid, then writes all 36 units onto the grid at their
    // start cells: 1; -1 for an empty name, without a field or grid, or when neither the member
    // nor the loose file read whole (the units are then not written onto the grid).
    static int32_t LoadBattleMap(YFQmBattleField* field, const std::string& name);
    // As LoadBattleMap, from the plain file at that path (one chosen in a developer tool's file
    // dialog, wherever it lies, in the game folder or not); no pack member is tried.
    static int32_t LoadBattleMapFile(YFQmBattleField* field, const std::string& path);
    // Reads a unit set into the 36 slots, then writes the units onto the grid at their start
    // cells: 1; -1 for an empty name, without a field, or when the loose file fails while read;
    // 0 when the member failed and there is no loose file. A failed read leaves the records read
    // before the damage in their slots.
    static int32_t LoadBattleParams(YFQmBattleField* field, const std::string& name);
    // As LoadBattleParams, but slots 0..17 keep their records, taking only the cells of the set:
    // 1 or -1. After a failed read too, slots 0..17 hold their own records again.
    static int32_t LoadAllEnemies(YFQmBattleField* field, const std::string& name);
    // Reads a single-record file into *record: 1, or -1 with *record zeroed or partly filled.
    static int32_t LoadUnitParamFile(const std::string& name, YFQmUnitParam* record);

    // The single-record file body: tag "QMPARAM", then the 226-byte record. Reading zeroes
    // *record first: 1 with the record as read, whatever its values (codes outside their tables
    // included), or -1 on a storing archive or without a record; a wrong tag or a short file
    // throws the archive's YFFileException.
    static int32_t ReadUnitParamRecord(YFBinaryArchive& archive, YFQmUnitParam* record);
    // Writes the same body (tools and tests): 1, or -1 on a loading archive or without a record.
    static int32_t WriteUnitParamRecord(YFBinaryArchive& archive, const YFQmUnitParam* record);

    // Results of SaveUnitSetFile.
    static constexpr int32_t kSaved = 1;
    static constexpr int32_t kSaveFailed = -1;     // the write failed; the old file stays whole
    static constexpr int32_t kSaveCannotOpen = -2; // refused game path, or no file to write
    // Writes the field's 36 records as a unit set to a file of the game folder (the developer
    // tool's save). The set goes to a temporary file that replaces the target only once it is
    // complete.
    static int32_t SaveUnitSetFile(YFQmBattleField* field, const std::string& gamePath);

    // Loads a map to show it: loads it, writes all units onto the grid at their start cells and
    // then only the on-field ones, rebuilds *terrain and hands it to show (the 3D map's cell
    // states); 1, or -1 for an empty name, without a field, or when the map cannot be loaded.
    static int32_t LoadAndShowBattleMap(YFQmBattleField* field, const std::string& name,
                                        TerrainKindMap* terrain,
                                        const std::function<void(const TerrainKindMap&)>& show);
    // As LoadAndShowBattleMap, with the map read by LoadBattleMapFile.
    static int32_t LoadAndShowBattleMapFile(YFQmBattleField* field, const std::string& path,
                                            TerrainKindMap* terrain,
                                            const std::function<void(const TerrainKindMap&)>& show);
    // Zeroes *terrain, then fills it from the field's grid when there is one.
    static void BuildTerrainMap(const YFQmBattleField* field, TerrainKindMap* terrain);
};
