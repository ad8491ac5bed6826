// The save files: writing, loading and reading the header for the save list.
#include <cstdio>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "game/data/battle_data.h"
#include "game/rules/battle_field.h"
#include "game/saves/flag_store.h"
#include "game/saves/save_files.h"
#include "io/atomic_file.h"
#include "io/debug_log.h"
#include "io/game_path.h"
#include "io/pack_or_loose.h"
#include "io/scrambled_streams.h"
#include "io/text_format.h"

namespace {

void LogOpenFailed(const std::string& fileName) {
    DebugLog(yf::kLogFileOpenFailed, fileName.c_str());
}

// The player must learn that nothing was saved and why, whether or not the debug log is on.
void NoteSaveFailed(const std::string& fileName, const std::string& reason) {
    std::string line;
    FormatText(line, 512, yf::kLogFileSaveFailed, fileName.c_str());
    yf::Notice("%s (%s)", line.c_str(), reason.c_str());
}

// Why a save's name gives no path to write to, for the player: most often the folder of the
// saves is missing from the game folder.
std::string WhyNoPathToWrite(const std::string& fileName) {
    if (!yf::NormalizeGamePath(fileName))
        return "the name leaves the game folder";
    const size_t slash = fileName.find_last_of("\\/");
    if (slash != std::string::npos) {
        const std::string folder = fileName.substr(0, slash);
        const std::optional<std::string> found = yf::ResolveGamePath(folder);
        std::error_code error;
        if (!found) {
            std::string root = yf::GetGameRoot();
            if (root.empty())
                root = std::filesystem::current_path(error).string();
            return "the folder " + folder + " does not exist in the game folder " + root;
        }
        if (!std::filesystem::is_directory(*found, error))
            return *found + " is not a folder";
    }
    return "a folder of that name is in the way";
}

// The tags and the nine header words.
void SerializeHeader(YFBinaryArchive& archive, YFQmSaveHeader* header) {
    archive.SerializeTag(yf::kSaveFileTag);
    archive.SerializeTag(yf::kSaveInfoTag);
    int32_t* words[] = {&header->m_year,    &header->m_month,     &header->m_day,
                        &header->m_hour,    &header->m_minute,    &header->m_scenario,
                        &header->m_heroine, &header->m_reserved1, &header->m_reserved2};
    for (int32_t* word : words)
        archive.SerializeInt(word);
}

// Loading: true when the archive begins with the save file's tag (the tag stays peeked).
bool BeginsWithSaveTag(YFBinaryArchive& archive) {
    std::string tag;
    archive.PeekTag(&tag);
    return tag == yf::kSaveFileTag;
}

// Loading, after the last block: true when the stream has no byte left.
std::function<bool()> NothingFollows(YFInputStream& stream) {
    return [&stream] {
        char extra = 0;
        return stream.ReadByte(&extra) != kStreamOk;
    };
}

// The inventory counters of the battle field, to put back when a later block of a save fails.
class InventorySnapshot {
public:
    explicit InventorySnapshot(YFQmBattleField& field) : m_field(field) {
        field.GetConsumables(m_consumables);
        field.GetWeapons(m_weapons);
        field.GetArmours(m_armours);
        field.GetJewels(m_jewels);
        field.GetAccessories(m_accessories);
        field.GetScrolls(m_scrolls);
        for (int i = 0; i < 20; ++i)
            m_jewelExp[i] = field.GetJewelExp(i);
    }
    ~InventorySnapshot() {
        if (!m_kept)
            Restore();
    }
    InventorySnapshot(const InventorySnapshot&) = delete;
    InventorySnapshot& operator=(const InventorySnapshot&) = delete;

    // The counters read since are to stay.
    void Keep() { m_kept = true; }

private:
    void Restore() {
        m_field.SetConsumables(m_consumables);
        m_field.SetWeapons(m_weapons);
        m_field.SetArmours(m_armours);
        m_field.SetJewels(m_jewels);
        m_field.SetAccessories(m_accessories);
        m_field.SetScrolls(m_scrolls);
        for (int i = 0; i < 20; ++i)
            m_field.SetJewelExp(i, m_jewelExp[i]);
    }

    YFQmBattleField& m_field;
    bool m_kept = false;
    int m_consumables[30];
    int m_weapons[100];
    int m_armours[30];
    int m_jewels[20];
    int m_accessories[30];
    int m_scrolls[30];
    int m_jewelExp[20];
};

// Loading: every block is read into a copy first; the live state changes only after the last
// block has been read. The inventory is read in place by its own all-or-nothing loader and put
// back if a later block fails.
// `nothingFollows`, when given, tells whether the file ends after the last block: nothing
// follows the soldier stock in a save, and bytes after it mean a damaged count.
int32_t LoadSaveBody(YFQmBattleData& data, YFBinaryArchive& archive, YFQmSaveHeader* header,
                     const std::function<bool()>& nothingFollows = {}) {
    if (!BeginsWithSaveTag(archive))
        return -1;
    YFQmSaveHeader read;
    SerializeHeader(archive, &read);

    YFQmParamsStock party;
    party.Serialize(archive);
    InventorySnapshot inventory(*data.BattleField());
    data.BattleField()->SerializeInventory(archive);
    YFQmFlagStore flags;
    flags.SerializeGameFlags(archive);
    YFQmSoldierStock soldiers;
    soldiers.Serialize(archive);
    // Beyond the format's own checks a save is refused only for bytes after its end. Every value
    // of the party loads as saved, codes outside their tables included: their readers answer for
    // them (0, null, an empty name).
    if (nothingFollows && !nothingFollows())
        return -1; // the inventory goes back as it was

    // Everything has been read: nothing below can fail.
    inventory.Keep();
    data.ParamsStock() = std::move(party);
    *data.SoldierStock() = std::move(soldiers);
    YFQmFlagStore::Instance().SwapGameFlags(flags);
    // A save holds no stage: the loaded play-through stands outside any battle.
    data.BattleField()->ClearStageSituation();
    *header = read;
    return 1;
}

} // namespace

namespace yf {

std::string SaveFileName(int32_t slotIndex) {
    if (slotIndex < 0 || slotIndex >= kSaveSlotCount)
        return {};
    std::string name;
    FormatText(name, 64, "savedata\\save%02d.dat", slotIndex + 1);
    return name;
}

} // namespace yf

int32_t SerializeSaveBody(YFQmBattleData& data, YFBinaryArchive& archive, YFQmSaveHeader* header) {
    if (!data.SoldierStock() || !data.BattleField() || !header)
        return -1;
    if (archive.IsLoading())
        return LoadSaveBody(data, archive, header);
    SerializeHeader(archive, header);
    data.SerializeParamsStock(archive);
    data.BattleField()->SerializeInventory(archive);
    YFQmFlagStore::Instance().SerializeGameFlags(archive);
    data.SoldierStock()->Serialize(archive);
    return 1;
}

int32_t WriteSaveFile(YFQmBattleData& data, const std::string& fileName) {
    // The slot's folder must be there already: a save never makes it.
    const std::optional<std::string> path = yf::ResolveGamePathForWrite(fileName);
    yf::AtomicFileWriter file;
    if (!path || !file.Open(*path)) {
        LogOpenFailed(fileName);
        NoteSaveFailed(fileName,
                       path ? "cannot create the file: " + file.Error() : WhyNoPathToWrite(fileName));
        return -1;
    }
    int32_t result = -1;
    std::string reason;
    try {
        YFScrambledFileOutputStream stream(file.Get(), yf::kSaveDataStartKey);
        YFBinaryArchive archive(stream);
        YFQmSaveHeader header;
        header.Fill();
        result = SerializeSaveBody(data, archive, &header) > 0 ? 1 : -1;
    } catch (const YFFileException& e) {
        result = -1;
        reason = e.what();
    } catch (const std::bad_alloc&) {
        result = -1;
        reason = "out of memory";
    }
    // Only a complete file replaces the slot's previous save.
    if (result > 0 && file.Commit())
        return 1;
    reason = file.FailureReason(reason);
    file.Abandon();
    NoteSaveFailed(fileName, reason);
    return -1;
}

int32_t LoadSaveFile(YFQmBattleData& data, const std::string& fileName) {
    FILE* file = yf::OpenGameFile(fileName, "rb");
    if (!file) {
        LogOpenFailed(fileName);
        return -1;
    }
    int32_t result = -1;
    try {
        YFScrambledFileInputStream stream(file, yf::kSaveDataStartKey);
        YFBinaryArchive archive(stream);
        YFQmSaveHeader header; // read and dropped
        result = data.SoldierStock() && data.BattleField() &&
                         LoadSaveBody(data, archive, &header, NothingFollows(stream)) > 0
                     ? 1
                     : -1;
    } catch (const YFFileException&) {
        result = -1;
    } catch (const std::bad_alloc&) {
        result = -1;
    }
    std::fclose(file);
    return result;
}

int32_t ReadSaveHeader(const std::string& fileName, YFQmSaveHeader* header) {
    if (!header)
        return -1;
    FILE* file = yf::OpenGameFile(fileName, "rb");
    if (!file) {
        LogOpenFailed(fileName);
        return -1;
    }
    int32_t result = -1;
    try {
        YFScrambledFileInputStream stream(file, yf::kSaveDataStartKey);
        YFBinaryArchive archive(stream);
        if (BeginsWithSaveTag(archive)) {
            YFQmSaveHeader read;
            SerializeHeader(archive, &read);
            *header = read;
            result = 1;
        }
    } catch (const YFFileException&) {
        result = -1;
    } catch (const std::bad_alloc&) {
        result = -1;
    }
    std::fclose(file);
    return result;
}
