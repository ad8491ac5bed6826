#pragma once
#include <cstdint>
#include <string>

#include "base/named_object_list.h"
#include "engine/anim/anim_object.h"
#include "engine/anim/anim_sequence.h"
#include "io/binary_archive.h"
#include "io/pack_or_loose.h"

// The engine's table of what can be animated and how (record "YFGAMEDAT" of "cfgmodel.dat"):
// animation objects and animation sequences, each by name in file order. Loaded once at scene
// set-up, then only read.
class YFGameData : public YFSerializable {
public:
    YFGameData() = default;
    YFGameData(const YFGameData&) = delete;
    YFGameData& operator=(const YFGameData&) = delete;
    ~YFGameData() override = default;

    // Loading replaces both lists; an element is listed only once its record has been read whole,
    // and one read under a name already listed replaces the earlier one. Returns 1; failures come
    // as the archive's exception.
    int32_t Serialize(YFBinaryArchive& archive) override;
    // Called by the loader after every load attempt; nothing to do.
    virtual void Spare(int32_t) {}

    // Null for a name that is not listed.
    YFAnimObject* FindObject(const std::string& name) const { return m_objects.Find(name); }
    YFAnimSequence* FindSequence(const std::string& name) const { return m_sequences.Find(name); }

    // Deletes every object and sequence.
    void Clear();

    YFNamedObjectList<YFAnimObject> m_objects;
    YFNamedObjectList<YFAnimSequence> m_sequences;
};

namespace yf {

// Where the game data lives: the member of the configuration pack first, the loose file second.
extern const char* const kGameDataPackPath;   // "data\\cfg.pak"
extern const char* const kGameDataMemberName; // "cfgmodel.dat"
extern const char* const kGameDataLoosePath;  // "data\\dat\\cfgmodel.dat"

// Loads the game data of the scene set-up into data: the pack member, else the loose file
// ("ファイル<%s>をオープンできません" to the debug log when that cannot be opened). 1 when either
// attempt loaded, else -1. An attempt that fails leaves what it read: each list is emptied when
// its part of the file begins, and holds the objects or sequences read whole before the damage
// (a record cut short is never listed). *from tells where the data came from.
int32_t LoadGameData(YFGameData& data, LoadedFrom* from = nullptr);

// Writes data as a file of the file system (the tools' "cfgmodel.dat"), through a temporary file
// that replaces path only once it is complete: true, or false with the reason in *error.
bool SaveGameData(YFGameData& data, const std::string& path, std::string* error = nullptr);

} // namespace yf
