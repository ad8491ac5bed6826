#pragma once
#include <cstdint>
#include <string>

#include "io/scramble_keys.h"

class YFBinaryArchive;
class YFQmBattleData;

namespace yf {

// The one start key of the scrambled streams for the save files and "system.dat", writing and
// reading alike. Files are readable only with the key they were written with: never change it.
constexpr uint32_t kSaveDataStartKey = kSaveFileStartKey;

// The system settings file, relative to the game folder.
inline constexpr const char* kSystemFileName = "system.dat";

// The first two tags of a save file.
inline constexpr const char* kSaveFileTag = "QMTRIALSAVEDATA2";
inline constexpr const char* kSaveInfoTag = "QMSAVEINFO";
// Number of save slots.
inline constexpr int32_t kSaveSlotCount = 10;

// The game path of the save file of slot index 0..9: "savedata\\save01.dat" .. "savedata\\save10.dat";
// empty for any other index. The folder "savedata" must exist: nothing here makes it.
std::string SaveFileName(int32_t slotIndex);

} // namespace yf

// The header of a save file: the time of saving and two game flags the save list shows.
struct YFQmSaveHeader {
    int32_t m_year = 0;      // four digits
    int32_t m_month = 0;     // 1..12
    int32_t m_day = 0;       // 1..31
    int32_t m_hour = 0;      // 0..23
    int32_t m_minute = 0;    // 0..59
    int32_t m_scenario = 0;  // game int flag "scenario"
    int32_t m_heroine = 0;   // game int flag "heroine"
    int32_t m_reserved1 = 0; // always 0
    int32_t m_reserved2 = 0; // always 0

    // Fills the first seven fields: the local time now (seconds are not kept) and the flags
    // "scenario" and "heroine" of the flag store, 0 when absent.
    void Fill();
};

// Writes the system flags to "system.dat", scrambled. The file is replaced as a whole: a failed
// write leaves the previous file intact. 1 written; -1 when the file cannot be created or writing
// failed (both noted in the debug log).
int32_t WriteSystemFile();
// Replaces the system flags with those of "system.dat" read through the scrambled stream. 1
// loaded; -1 when the file cannot be opened or reading failed. A failed read is not undone: the
// map being read keeps what was read so far.
int32_t LoadSystemFile();
// The same through the plain stream, for a file written without scrambling.
int32_t LoadSystemFilePlain();
// LoadSystemFile, else LoadSystemFilePlain; when both fail on a file that is there, the file is
// renamed to "system.dat.bad" (said on stderr), a clean one is written from the system flags as
// they stand, and the result is -1 as for a missing file.
int32_t LoadSystemFileOrSetAside();

// --- save files ---
// The save file's content in the archive's direction: the two tags, the header, the party
// ("QMPARAMSSTOCK"), the inventory ("QMEQUIP"), the game flags and the soldier stock. 1 when
// moved; -1 without a soldier stock or battle field, or (loading) when the first tag is not
// kSaveFileTag, with nothing changed. Loading reads every block into copies and puts them in
// place only once the whole body has been read: a damaged body throws the archive's
// YFFileException and changes nothing. The header is only read, never applied.
int32_t SerializeSaveBody(YFQmBattleData& data, YFBinaryArchive& archive, YFQmSaveHeader* header);
// Saves the play-through under a game path (see SaveFileName), scrambled, into a folder that must
// exist. The file is replaced as a whole: a failed write leaves the previous save in place.
// 1 saved; -1 when the folder is missing or the file cannot be created (noted in the debug log,
// with the reason on stderr) or writing failed.
int32_t WriteSaveFile(YFQmBattleData& data, const std::string& fileName);
// Replaces the party, inventory, game flags and soldier stock with those of a save file, and
// clears the battle field's stage situation (a save holds no stage). 1 loaded; -1 when the file cannot be
// opened (noted in the debug log), is not a save file or is damaged (a block cut short or failing its check,
// a wrong tag, bytes after the soldier stock); nothing changes then. Every value loads as it was saved, codes
// outside their tables included (their readers answer for them), so that every save the game writes loads
// again.
int32_t LoadSaveFile(YFQmBattleData& data, const std::string& fileName);
// Reads only the header of a save file, for the save list. 1 with *header filled; -1 when the
// file cannot be opened (noted in the debug log) or is not a save file, *header untouched.
int32_t ReadSaveHeader(const std::string& fileName, YFQmSaveHeader* header);
