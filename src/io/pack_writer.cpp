/*
 * Collects members in memory and writes them out as one pack. AddMember makes the checks on names
 * and total size, and Write relies on them when it works out the directory's 32-bit sizes and
 * offsets. The directory goes out ahead of the data, so each offset is computed before a byte of
 * any member is written.
 */
#include "io/pack_writer.h"

#include <cstdio>
#include <limits>

#include "io/atomic_file.h"
#include "io/binary_archive.h"
#include "io/pack_directory.h"
#include "io/scramble_keys.h"
#include "io/scrambled_streams.h"

namespace yf {
namespace {
// Offsets and sizes in the directory are int32_t, which sets this limit.
constexpr int64_t kMaxPackData = std::numeric_limits<int32_t>::max();

bool Refuse(std::string* error, const std::string& reason) {
    if (error)
        *error = reason;
    return false;
}
} // namespace

bool PackWriter::AddMember(const std::string& name, std::vector<uint8_t> data, std::string* error) {
    if (name.empty())
        return Refuse(error, "a member needs a name");
    if (name.size() > static_cast<size_t>(kArchiveMaxString))
        return Refuse(error, "member name too long: " + name.substr(0, 64) + "...");
    const std::string lower = LowerAscii(name);
    for (const Member& m : m_members)
        if (LowerAscii(m.name) == lower)
            return Refuse(error, "two members named \"" + m.name + "\" and \"" + name +
                                     "\" (member names are looked up without regard to case)");
    // Each member costs its bytes plus 4 for its check, so members of 10 and 20 bytes count as 14
    // + 24 = 38. The sum is kept in 64 bits so that it cannot wrap before it is compared.
    int64_t total = static_cast<int64_t>(data.size()) + 4;
    for (const Member& m : m_members)
        total += static_cast<int64_t>(m.data.size()) + 4;
    if (total > kMaxPackData)
        return Refuse(error, "member \"" + name + "\" does not fit: a pack holds at most 2 GiB of data");
    // Reached only after all checks, so a refused member leaves the list as it was.
    m_members.push_back({name, std::move(data)});
    return true;
}

bool PackWriter::Write(const std::string& path, std::string* error) const {
    YFPackDirectory dir;
    // Members of 10 and 20 bytes get offsets 0 and 14. AddMember's limit keeps this sum within
    // int32_t.
    int32_t offset = 0;
    for (const Member& m : m_members) {
        auto entry = std::make_unique<YFQmPackFileInfo>();
        entry->m_name = m.name;
        entry->m_size = static_cast<int32_t>(m.data.size());
        entry->m_offset = offset;
        offset += entry->m_size + 4; // coded bytes, then the check
        dir.m_entries.push_back(std::move(entry));
    }

    // Written beside the target and renamed, so a failed write leaves no half pack behind.
    std::string reason;
    const AtomicWrite written = WriteFileAtomically(
        path,
        [&](FILE* file) {
            YFScrambledFileOutputStream stream(file, kPackDirectoryStartKey);
            YFBinaryArchive archive(stream);
            try {
                archive.SerializeTag("QMPACKHEAD");
                dir.Serialize(archive);
                archive.SerializeTag("QMPACKHEADEND");
                // The blocks must follow in the order of the entries, without gaps, because the
                // offsets above were counted that way.
                for (const Member& m : m_members)
                    archive.SerializeCodedBytes(const_cast<uint8_t*>(m.data.data()),
                                                static_cast<int32_t>(m.data.size()));
            } catch (const YFFileException&) {
                return false;
            }
            return true;
        },
        &reason);
    if (written == AtomicWrite::kCannotCreate)
        return Refuse(error, "cannot create a temporary file beside " + path + ": " + reason);
    if (written == AtomicWrite::kCannotWrite)
        return Refuse(error, "cannot write " + path + ": " + reason);
    return true;
}

} // namespace yf
