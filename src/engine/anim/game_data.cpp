#include "engine/anim/game_data.h"

#include <cstdio>
#include <memory>

#include "io/atomic_file.h"
#include "io/binary_archive.h"

namespace {

constexpr const char* kGameDataTag = "YFGAMEDAT";

// Serializes one named list: the count, then each element's list name and record. Loading
// empties the list first and adds each element once it has been read whole.
template <typename T> void SerializeNamedList(YFBinaryArchive& archive, YFNamedObjectList<T>& list) {
    if (archive.IsStoring()) {
        int32_t count = list.GetCount();
        archive.SerializeInt(&count);
        for (int32_t i = 0; i < count; ++i) {
            std::string name = list.GetNameAt(i);
            archive.SerializeString(&name, kArchiveMaxString);
            list.GetAt(i)->Serialize(archive);
        }
        return;
    }
    list.Clear();
    int32_t count = 0;
    archive.SerializeInt(&count);
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        archive.SerializeString(&name, kArchiveMaxString);
        auto element = std::make_unique<T>();
        element->Serialize(archive);
        list.Add(element.release(), name);
    }
}

// Calls the data's spare operation when a load attempt ends, however it ends.
class AttemptEnd {
public:
    explicit AttemptEnd(YFGameData& data) : m_data(data) {}
    ~AttemptEnd() { m_data.Spare(0); }
    AttemptEnd(const AttemptEnd&) = delete;
    AttemptEnd& operator=(const AttemptEnd&) = delete;

private:
    YFGameData& m_data;
};

} // namespace

int32_t YFGameData::Serialize(YFBinaryArchive& archive) {
    archive.SerializeTag(kGameDataTag);
    SerializeNamedList(archive, m_objects);
    SerializeNamedList(archive, m_sequences);
    return 1;
}

void YFGameData::Clear() {
    m_objects.Clear();
    m_sequences.Clear();
}

namespace yf {

const char* const kGameDataPackPath = "data\\cfg.pak";
const char* const kGameDataMemberName = "cfgmodel.dat";
const char* const kGameDataLoosePath = "data\\dat\\cfgmodel.dat";

int32_t LoadGameData(YFGameData& data, LoadedFrom* from) {
    PackOrLoose where;
    where.packPath = kGameDataPackPath;
    where.memberName = kGameDataMemberName;
    where.loosePath = kGameDataLoosePath;
    where.log.memberOpenFailed = nullptr; // this loader says nothing about a missing member
    where.log.fileOpenFailed = kLogFileOpenFailed;

    // Each attempt reads into the data itself: one that fails leaves what it read, every element
    // of it read whole.
    return LoadFromPackOrLoose(
        where,
        [&](YFBinaryArchive& archive) {
            AttemptEnd end(data);
            return data.Serialize(archive);
        },
        from);
}

bool SaveGameData(YFGameData& data, const std::string& path, std::string* error) {
    auto refuse = [&](const std::string& reason) {
        if (error)
            *error = reason;
        return false;
    };
    const AtomicWrite written =
        StoreFileAtomically(path, [&](YFBinaryArchive& archive) { return data.Serialize(archive) > 0; });
    if (written == AtomicWrite::kCannotCreate)
        return refuse("cannot create a temporary file beside " + path);
    if (written == AtomicWrite::kCannotWrite)
        return refuse("cannot write " + path);
    return true;
}

} // namespace yf
