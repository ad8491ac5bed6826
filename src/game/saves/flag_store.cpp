/*
 * Keeps four maps of named values behind thin public methods. The init, set and get methods hand
 * their own map to one shared template each, so the int and string families follow the same rules,
 * while the exist and clear methods ask the map directly. Saving and loading run through one
 * routine whose branch is picked by the archive's direction. A loader can fill a separate store
 * and then exchange maps with the shared instance, so the live flags change only after reading has
 * succeeded.
 */
#include "game/saves/flag_store.h"

#include "io/text_format.h"

namespace {

// Dump lines are cut to this many bytes, terminator included.
constexpr int32_t kDumpLineCapacity = 200;

// try_emplace builds the entry only when the name is new, so a second init with another value
// leaves the first value in place and answers kFlagExists.
template <typename Map, typename Value>
int32_t InitFlag(Map& map, const std::string& name, const Value& value) {
    const bool inserted = map.try_emplace(name, value).second;
    return inserted ? kFlagOk : kFlagExists;
}

// Looks the name up with find rather than operator[], which would create a missing entry and so
// hide the kFlagAbsent answer.
template <typename Map, typename Value>
int32_t SetFlag(Map& map, const std::string& name, const Value& value) {
    const auto it = map.find(name);
    if (it == map.end())
        return kFlagAbsent;
    it->second.m_value = value;
    return kFlagOk;
}

template <typename Map, typename Value>
int32_t GetFlag(const Map& map, const std::string& name, Value* value) {
    const auto it = map.find(name);
    if (it == map.end())
        return kFlagAbsent;
    // A null pointer is allowed: the call then only reports whether the flag is there.
    if (value)
        *value = it->second.m_value;
    return kFlagOk;
}

// The storing and loading branches must move the same fields in the same order, as nothing between
// the entries marks where one ends.
template <typename Map> void SerializeMap(YFBinaryArchive& archive, Map& map) {
    if (archive.IsStoring()) {
        int32_t count = static_cast<int32_t>(map.size());
        archive.SerializeInt(&count);
        for (auto& [key, value] : map) {
            // Map keys are const, while the archive takes a pointer it could also read into, so a
            // copy of the key is handed over.
            std::string name = key;
            archive.SerializeString(&name, kArchiveMaxString);
            value.Serialize(archive);
        }
        return;
    }
    map.clear();
    int32_t count = 0;
    archive.SerializeInt(&count);
    // A count of zero or below runs no turn and leaves the map empty.
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        archive.SerializeString(&name, kArchiveMaxString);
        typename Map::mapped_type value;
        value.Serialize(archive);
        // A name listed twice keeps the later value.
        map.insert_or_assign(std::move(name), std::move(value));
    }
}

// Appends to the text and never clears it, so several dumps can be gathered in one string. A null
// text is ignored. Both sections are written even when their maps are empty, leaving just the
// heading lines.
void Dump(std::string* text, const char* kind, const std::map<std::string, YFArchiveInt>& ints,
          const std::map<std::string, YFArchiveString>& strings, const char* end) {
    if (!text)
        return;
    std::string line;
    FormatText(line, kDumpLineCapacity, "#### int %s flags \n", kind);
    *text += line;
    for (const auto& [name, value] : ints)
        *text += FormatText(line, kDumpLineCapacity, "  key \"%s\" = %d\n", name.c_str(), value.m_value);
    FormatText(line, kDumpLineCapacity, "#### string %s flags \n", kind);
    *text += line;
    for (const auto& [name, value] : strings)
        *text += FormatText(line, kDumpLineCapacity, "  key \"%s\" = \"%s\"\n", name.c_str(),
                            value.m_value.c_str());
    *text += end;
}

} // namespace

// Built on the first call and shared from then on. Scratch stores made elsewhere are separate
// objects and do not touch it.
YFQmFlagStore& YFQmFlagStore::Instance() {
    static YFQmFlagStore store;
    return store;
}

int32_t YFQmFlagStore::InitGameInt(const std::string& name, int32_t value) {
    return InitFlag(m_gameInts, name, value);
}
int32_t YFQmFlagStore::SetGameInt(const std::string& name, int32_t value) {
    return SetFlag(m_gameInts, name, value);
}
int32_t YFQmFlagStore::GetGameInt(const std::string& name, int32_t* value) const {
    return GetFlag(m_gameInts, name, value);
}
bool YFQmFlagStore::IsGameIntExist(const std::string& name) const {
    return m_gameInts.contains(name);
}
void YFQmFlagStore::ClearGameInts() {
    m_gameInts.clear();
}

int32_t YFQmFlagStore::InitGameString(const std::string& name, const std::string& value) {
    return InitFlag(m_gameStrings, name, value);
}
int32_t YFQmFlagStore::SetGameString(const std::string& name, const std::string& value) {
    return SetFlag(m_gameStrings, name, value);
}
int32_t YFQmFlagStore::GetGameString(const std::string& name, std::string* value) const {
    return GetFlag(m_gameStrings, name, value);
}
bool YFQmFlagStore::IsGameStringExist(const std::string& name) const {
    return m_gameStrings.contains(name);
}
void YFQmFlagStore::ClearGameStrings() {
    m_gameStrings.clear();
}

int32_t YFQmFlagStore::InitSystemInt(const std::string& name, int32_t value) {
    return InitFlag(m_systemInts, name, value);
}
int32_t YFQmFlagStore::SetSystemInt(const std::string& name, int32_t value) {
    return SetFlag(m_systemInts, name, value);
}
int32_t YFQmFlagStore::GetSystemInt(const std::string& name, int32_t* value) const {
    return GetFlag(m_systemInts, name, value);
}
bool YFQmFlagStore::IsSystemIntExist(const std::string& name) const {
    return m_systemInts.contains(name);
}
void YFQmFlagStore::ClearSystemInts() {
    m_systemInts.clear();
}

int32_t YFQmFlagStore::InitSystemString(const std::string& name, const std::string& value) {
    return InitFlag(m_systemStrings, name, value);
}
int32_t YFQmFlagStore::SetSystemString(const std::string& name, const std::string& value) {
    return SetFlag(m_systemStrings, name, value);
}
int32_t YFQmFlagStore::GetSystemString(const std::string& name, std::string* value) const {
    return GetFlag(m_systemStrings, name, value);
}
bool YFQmFlagStore::IsSystemStringExist(const std::string& name) const {
    return m_systemStrings.contains(name);
}
void YFQmFlagStore::ClearSystemStrings() {
    m_systemStrings.clear();
}

// Both directions use this one order of maps. Swapping the two calls would make files already
// written unreadable, since the string map would be read where the int map lies.
int32_t YFQmFlagStore::SerializeGameFlags(YFBinaryArchive& archive) {
    SerializeMap(archive, m_gameInts);
    SerializeMap(archive, m_gameStrings);
    return 1;
}

int32_t YFQmFlagStore::SerializeSystemFlags(YFBinaryArchive& archive) {
    SerializeMap(archive, m_systemInts);
    SerializeMap(archive, m_systemStrings);
    return 1;
}

// Swapping maps exchanges their contents without copying entries, so it cannot run out of memory
// halfway. The other store ends up with the old flags and frees them when it is destroyed. The
// system maps of both stores stay as they are.
void YFQmFlagStore::SwapGameFlags(YFQmFlagStore& other) noexcept {
    m_gameInts.swap(other.m_gameInts);
    m_gameStrings.swap(other.m_gameStrings);
}

void YFQmFlagStore::SwapSystemFlags(YFQmFlagStore& other) noexcept {
    m_systemInts.swap(other.m_systemInts);
    m_systemStrings.swap(other.m_systemStrings);
}

void YFQmFlagStore::DumpGameFlags(std::string* text) const {
    Dump(text, "game", m_gameInts, m_gameStrings, "#### end of game flags. \n\n");
}

void YFQmFlagStore::DumpSystemFlags(std::string* text) const {
    Dump(text, "system", m_systemInts, m_systemStrings, "#### end of system flags.  \n\n");
}
