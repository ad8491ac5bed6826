// datakit battle: writes a battle's data files (single unit records, unit sets, QMMAP maps) from
// their readable description.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle_description.h"
#include "command.h"
#include "game/data/battle_files.h"
#include "game/data/battle_map_file.h"
#include "game/rules/battle_field.h"
#include "io/atomic_file.h"
#include "io/binary_archive.h"
#include "io/file_exception.h"
#include "io/file_streams.h"

namespace datakit {
namespace {

// Writes the battle files named in one text description into a folder: unit records, unit sets and
// maps. RunBattle parses the whole text first, then refuses any file name used twice, and only
// then starts writing, so neither kind of error leaves output behind. Unit records go straight
// from the description to the archive, while sets and maps are first copied into one shared
// YFQmBattleField, whose serializers produce the file. The files go through WriteFile one at a
// time, and the first failure ends the run.
constexpr const char* kName = "battle";

const char* kUsage = "usage: datakit battle IN.txt OUTDIR\n"
                     "\n"
                     "Writes the battle files that IN.txt describes into the folder OUTDIR, each under its\n"
                     "own name: single unit records (tag QMPARAM and one 226-byte record), unit sets of 36\n"
                     "records and QMMAP battle maps. demo/battle/README.md describes the format:\n"
                     "\n"
                     "  unit FILE      name, type, side, hp, mp, str, def, agl, mag, mov, comlv,\n"
                     "                 attribute, class, weaponkind, weapon, armor, accessory, jewel,\n"
                     "                 skills, spells, large, magic, laststand, exp, drop, behaviour,\n"
                     "                 favoured, poison\n"
                     "  set FILE       slot N UNITFILE X Y, cell N X Y\n"
                     "  map FILE       row Y CELLS, escape X Y [X2 Y2], start SLOT X Y\n"
                     "\n"
                     "Nothing is written when the description has an error; each file is replaced only\n"
                     "once it has been written whole.\n";

// Writes one file through a storing archive; false with the reason.
template <typename Body> bool WriteFile(const std::string& path, Body body, std::string* error) {
    // The body returns nothing, so the lambda reports success for it and a failure is told from
    // the result of StoreFileAtomically alone. The archive is passed by reference and belongs to
    // that call, so a body must not keep it.
    const yf::AtomicWrite written = yf::StoreFileAtomically(path, [&](YFBinaryArchive& archive) {
        body(archive);
        return true;
    });
    if (written == yf::AtomicWrite::kWritten)
        return true;
    *error = (written == yf::AtomicWrite::kCannotCreate ? "cannot create " : "cannot write ") + path;
    return false;
}

int RunBattle(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return Fail(kName, "expects IN.txt and OUTDIR (see 'datakit battle --help')");
    // Read as raw bytes, because ParseBattleDescription takes the UTF-8 text as it stands.
    std::ifstream in(args[0], std::ios::binary);
    if (!in)
        return Fail(kName, "cannot open " + args[0]);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return Fail(kName, "cannot read " + args[0]);
    BattleDescription description;
    std::string error;
    if (!ParseBattleDescription(text, &description, &error))
        return Fail(kName, args[0] + ": " + error);

    // One set serves all three kinds because they share the output folder: a unit and a map both
    // called "a.dat" would otherwise replace each other. The check comes before the first write,
    // so a clash leaves the folder as it was.
    std::set<std::string> names;
    for (const BattleUnitFile& unit : description.units)
        if (!names.insert(unit.file).second)
            return Fail(kName, args[0] + ": " + unit.file + " is described twice");
    for (const BattleSetFile& set : description.sets)
        if (!names.insert(set.file).second)
            return Fail(kName, args[0] + ": " + set.file + " is described twice");
    for (const BattleMapFile& map : description.maps)
        if (!names.insert(map.file).second)
            return Fail(kName, args[0] + ": " + map.file + " is described twice");

    const std::string folder = args[1] + "/";
    // Files written before a failure stay in the folder; only the one that failed is not replaced.
    for (const BattleUnitFile& unit : description.units)
        if (!WriteFile(
                folder + unit.file,
                [&](YFBinaryArchive& archive) {
                    YFQmBattleFiles::WriteUnitParamRecord(archive, &unit.record);
                },
                &error))
            return Fail(kName, error);
    auto field = std::make_unique<YFQmBattleField>();
    // The map loop below dereferences Grid(), so the grid must be attached before it.
    field->AttachGrid(std::make_unique<YFQmBattleMapGrid>());
    for (const BattleSetFile& set : description.sets) {
        // Every slot is assigned, the empty all-zero ones too, so no unit of the set before stays
        // in the shared field. The loop runs to the field's kUnitCount while slots is sized by the
        // grid's constant, so the two must stay equal.
        for (int32_t slot = 0; slot < YFQmBattleField::kUnitCount; ++slot)
            *field->Unit(slot) = set.slots[static_cast<size_t>(slot)];
        if (!WriteFile(
                folder + set.file, [&](YFBinaryArchive& archive) { field->SerializeUnitSet(archive); },
                &error))
            return Fail(kName, error);
    }
    for (const BattleMapFile& map : description.maps) {
        YFQmBattleMapGrid& grid = *field->Grid();
        for (int32_t x = 0; x < YFQmBattleMapGrid::kSize; ++x) {
            for (int32_t y = 0; y < YFQmBattleMapGrid::kSize; ++y) {
                // The description's arrays use the grid's own cell order, so one index serves
                // both: cell (2, 5) is at 2 * 32 + 5 = 69. All cells are set for each map, which
                // overwrites what the map before left in the grid.
                const size_t cell = static_cast<size_t>(YFQmBattleMapGrid::Index(x, y));
                grid.SetTerrain(x, y, map.terrain[cell]);
                grid.SetEscapeValue(x, y, map.escape[cell]);
            }
        }
        for (int32_t slot = 0; slot < YFQmBattleField::kUnitCount; ++slot) {
            YFQmUnitParam& unit = *field->Unit(slot);
            // Start and current position get the same value. The pairs lie flat in starts: slot 3
            // has its x at index 6 and its y at index 7.
            unit.m_startX = unit.m_x = map.starts[static_cast<size_t>(slot) * 2];
            unit.m_startY = unit.m_y = map.starts[static_cast<size_t>(slot) * 2 + 1];
        }
        if (!WriteFile(
                folder + map.file,
                [&](YFBinaryArchive& archive) { YFQmBattleMapFile::SerializeMap(archive, field.get()); },
                &error))
            return Fail(kName, error);
    }
    std::printf("%s: %zu units, %zu unit sets, %zu maps\n", args[1].c_str(), description.units.size(),
                description.sets.size(), description.maps.size());
    return 0;
}

const Registrar s_battle({kName, "write battle unit records, unit sets and maps from their description",
                          kUsage, RunBattle});

} // namespace
} // namespace datakit
