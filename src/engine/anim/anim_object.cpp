/*
 * Reads and writes one model's animation records through a single function per type, so the order
 * of the calls is the file layout and must stay the same for both directions. Only the list of
 * animations needs separate branches, its length being stored as a count before the entries.
 */
#include "engine/anim/anim_object.h"

namespace {
constexpr const char* kAnimObjectTag = "YFANIMOBJ";
} // namespace

int32_t YFAnimEntry::Serialize(YFBinaryArchive& archive) {
    archive.SerializeString(&m_name, kArchiveMaxString);
    archive.SerializeString(&m_secondText, kArchiveMaxString);
    archive.SerializeInt(&m_value);
    archive.SerializeBool(&m_flag);
    return archive.IsFailed() ? -1 : 1;
}

int32_t YFAnimObject::Serialize(YFBinaryArchive& archive) {
    archive.SerializeTag(kAnimObjectTag);
    archive.SerializeString(&m_name, kArchiveMaxString);
    archive.SerializeString(&m_secondText, kArchiveMaxString);
    archive.SerializeString(&m_thirdText, kArchiveMaxString);
    archive.SerializeFloat(&m_value);
    m_baseAnim.Serialize(archive);
    if (archive.IsStoring()) {
        int32_t count = static_cast<int32_t>(m_anims.size());
        archive.SerializeInt(&count);
        for (YFAnimEntry& entry : m_anims)
            entry.Serialize(archive);
    } else {
        // A negative count makes the loop run no times.
        int32_t count = 0;
        archive.SerializeInt(&count);
        // Entries are appended one by one: a damaged count runs into the end of the data, it
        // never sizes an allocation.
        for (int32_t i = 0; i < count; ++i) {
            YFAnimEntry entry;
            entry.Serialize(archive);
            m_anims.push_back(std::move(entry));
        }
    }
    return archive.IsFailed() ? -1 : 1;
}

// Leaves entry as it was when nothing matches, so callers must look at the result before using it.
bool YFAnimObject::GetAnimEntry(const std::string& name, YFAnimEntry& entry) const {
    for (const YFAnimEntry& candidate : m_anims) {
        if (candidate.m_name == name) {
            entry = candidate;
            return true;
        }
    }
    return false;
}
