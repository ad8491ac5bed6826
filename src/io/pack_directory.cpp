/*
 * Reads a pack's header into a directory and later decodes single members of that pack.
 * LoadPackDirectory runs the header through a scrambled stream and an archive, notes where it
 * ended and builds the name index. Reading a member takes two steps, SeekMember and DecodeMember,
 * and relies on the noted position, so the directory must be loaded first and from the same pack.
 * Archive exceptions are caught here and become -1 with a reason.
 */
#include "io/pack_directory.h"

#include <new>

#include "io/file_streams.h"
#include "io/scramble_keys.h"
#include "io/scrambled_streams.h"

// The order of these calls is the stored layout, for loading and storing alike. The reserved
// integers are carried along so that they survive a load followed by a store.
int32_t YFQmPackFileInfo::Serialize(YFBinaryArchive& archive) {
    archive.SerializeTag("QMPACKFILEINFO");
    archive.SerializeString(&m_name, kArchiveMaxString);
    archive.SerializeInt(&m_size);
    archive.SerializeInt(&m_offset);
    for (int32_t& reserved : m_reserved)
        archive.SerializeInt(&reserved);
    return 1;
}

int32_t YFPackDirectory::Serialize(YFBinaryArchive& archive) {
    if (archive.IsStoring()) {
        int32_t count = static_cast<int32_t>(m_entries.size());
        archive.SerializeInt(&count);
        for (auto& entry : m_entries)
            entry->Serialize(archive);
        return 1;
    }
    m_entries.clear();
    int32_t count = 0;
    archive.SerializeInt(&count);
    // A negative count reads no entry.
    for (int32_t i = 0; i < count; ++i) {
        // Entries are allocated one by one instead of being reserved from count, so a count larger
        // than the data holds ends in the archive's exception when the bytes run out.
        auto entry = std::make_unique<YFQmPackFileInfo>();
        entry->Serialize(archive);
        m_entries.push_back(std::move(entry));
    }
    return 1;
}

int32_t YFPackDirectory::FindMember(const std::string& name) const {
    auto it = m_index.find(yf::LowerAscii(name));
    return it == m_index.end() ? -1 : it->second;
}

// Must run again whenever m_entries changes, because the index holds positions in it; Serialize
// does not do this. Entries "A.dat", "b.dat", "a.DAT" give "a.dat" at 0 and "b.dat" at 1.
void YFPackDirectory::BuildIndex() {
    m_index.clear();
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i])
            m_index.emplace(yf::LowerAscii(m_entries[i]->m_name), static_cast<int32_t>(i)); // first wins
}

namespace yf {

std::string LowerAscii(const std::string& text) {
    std::string lower = text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

int32_t LoadPackDirectory(FILE* file, YFPackDirectory& dir, std::string* error) {
    dir.m_dataStart = 0;
    int32_t result = 1;
    {
        YFScrambledFileInputStream stream(file, kPackDirectoryStartKey);
        YFBinaryArchive archive(stream);
        try {
            archive.SerializeTag("QMPACKHEAD");
            dir.Serialize(archive);
            archive.SerializeTag("QMPACKHEADEND");
            // Has to come after the closing tag is read: this position is the zero point for the
            // members' m_offset.
            const int64_t position = ftello(file);
            if (position < 0)
                archive.Fail("cannot tell the position of the pack data");
            dir.m_dataStart = position;
            dir.BuildIndex();
        } catch (const YFFileException& e) {
            if (error)
                *error = e.what();
            // Rebuilding from no entries empties the index as well, so a header that fails halfway
            // leaves nothing usable behind.
            dir.m_entries.clear();
            dir.BuildIndex();
            dir.m_dataStart = 0;
            result = -1;
        }
    }
    return result;
}

namespace {

// Places the file at the member's coded block, refusing a member that claims more than the file
// holds before anything is allocated or read.
bool SeekMember(FILE* file, const YFPackDirectory& dir, const YFQmPackFileInfo& entry, std::string* error) {
    if (fseeko(file, dir.m_dataStart + entry.m_offset, SEEK_SET) != 0) {
        if (error)
            *error = "cannot seek to member \"" + entry.m_name + "\"";
        return false;
    }
    int64_t fileEnd = -2;
    const int64_t remaining = RemainingInFile(file, &fileEnd);
    // The coded block takes 4 bytes more than the data: a 100-byte member needs 104 bytes left and
    // is refused at 103. The 64-bit sum keeps a size near the 32-bit limit from overflowing. When
    // the file cannot be measured (-1) this test is skipped.
    if (remaining >= 0 && int64_t(entry.m_size) + 4 > remaining) {
        if (error)
            *error = "member \"" + entry.m_name + "\" is cut short by the end of the file";
        return false;
    }
    return true;
}

// Decodes the coded block at the file position into buffer and verifies its check.
bool DecodeMember(FILE* file, const YFQmPackFileInfo& entry, void* buffer, std::string* error) {
    // A new stream per member starts from the same key again, so members can be read in any order.
    YFScrambledFileInputStream stream(file, kPackDirectoryStartKey);
    YFBinaryArchive archive(stream);
    try {
        archive.SerializeCodedBytes(buffer, entry.m_size);
    } catch (const YFFileException&) {
        if (error)
            *error = "member \"" + entry.m_name + "\" is damaged or cut short";
        return false;
    }
    return true;
}

} // namespace

int32_t ReadPackMemberInto(FILE* file, const YFPackDirectory& dir, const YFQmPackFileInfo& entry,
                           void* buffer, std::string* error) {
    // A failed seek skips the decoding, so *error keeps the seek's reason.
    return SeekMember(file, dir, entry, error) && DecodeMember(file, entry, buffer, error) ? 1 : -1;
}

// Success replaces the contents of out, and a failed allocation or decoding empties it. The
// earlier failures (bad index, negative size, failed seek) leave its old contents in place, so
// callers must go by the result and not by out.
int32_t ReadPackMember(FILE* file, const YFPackDirectory& dir, int32_t index, std::vector<uint8_t>& out,
                       std::string* error) {
    if (index < 0 || static_cast<size_t>(index) >= dir.m_entries.size() ||
        !dir.m_entries[static_cast<size_t>(index)]) {
        if (error)
            *error = "no such member";
        return -1;
    }
    const YFQmPackFileInfo& entry = *dir.m_entries[static_cast<size_t>(index)];
    // A negative size fails as the streams fail a negative length, before anything is allocated.
    if (entry.m_size < 0) {
        if (error)
            *error = "member \"" + entry.m_name + "\" has a negative size";
        return -1;
    }
    if (!SeekMember(file, dir, entry, error))
        return -1;
    // A size that passed the checks can still be close to 2 GB, so running out of memory is
    // reported as an ordinary failure.
    try {
        out.resize(static_cast<size_t>(entry.m_size));
    } catch (const std::bad_alloc&) {
        if (error)
            *error = "member \"" + entry.m_name + "\" is too large to read";
        out.clear();
        return -1;
    }
    if (!DecodeMember(file, entry, out.data(), error)) {
        out.clear();
        return -1;
    }
    return 1;
}

} // namespace yf
