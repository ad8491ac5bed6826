/*
 * Turns one pack member into a byte source by stacking three objects on an open file: a
 * descrambling stream, an archive over that stream, and a source over that archive. The directory
 * is fetched once and kept, while the file and the stack are built anew for each member. A second
 * Open needs a Close first, and the damage noted for a member outlives Close until the next Open
 * begins.
 */
#include "io/pack_member_reader.h"

#include "io/game_path.h"
#include "io/pack_manager.h"
#include "io/scramble_keys.h"

namespace {
// Members are read in 1024-byte chunks; a larger file buffer saves system calls on big members.
constexpr int32_t kLargeMember = 16 * 1024;
constexpr size_t kLargeMemberFileBuffer = 64 * 1024;
} // namespace

YFByteSource* YFPackMemberReader::Open(const std::string& name) {
    if (m_source)
        return nullptr;
    m_damaged = false;
    if (!m_directory) {
        m_directory = YFPackManager::Instance().GetDirectory(m_packPath);
        if (!m_directory) {
            // A pack that is not there is no damage; one that is there but unreadable is.
            if (FILE* file = yf::OpenGameFile(m_packPath, "rb")) {
                std::fclose(file);
                m_damaged = true;
            }
            return nullptr;
        }
    }
    const int32_t position = m_directory->FindMember(name);
    if (position < 0 || static_cast<size_t>(position) >= m_directory->m_entries.size())
        return nullptr;
    const YFQmPackFileInfo* entry = m_directory->m_entries[static_cast<size_t>(position)].get();
    if (!entry)
        return nullptr;
    m_file = yf::OpenGameFile(m_packPath, "rb");
    if (!m_file)
        return nullptr;
    // The buffer has to be set before the stream's first operation, so this comes ahead of the
    // seek.
    if (entry->m_size >= kLargeMember)
        std::setvbuf(m_file, nullptr, _IOFBF, kLargeMemberFileBuffer);
    if (fseeko(m_file, m_directory->m_dataStart + entry->m_offset, SEEK_SET) != 0) {
        Close();
        m_damaged = true;
        return nullptr;
    }
    m_memberSize = entry->m_size;
    m_stream = std::make_unique<YFScrambledFileInputStream>(m_file, yf::kPackDirectoryStartKey);
    m_archive = std::make_unique<YFBinaryArchive>(*m_stream);
    m_source = std::make_unique<YFPackMemberSource>(*m_archive, entry->m_size);
    int32_t begun = -1;
    try {
        begun = m_archive->BeginCodedBlock(entry->m_size);
    } catch (const YFFileException&) {
    }
    if (begun <= 0) {
        Close();
        m_damaged = true;
        return nullptr;
    }
    return m_source.get();
}

void YFPackMemberReader::Close() {
    // The source's own damage flag goes away with it, so it is copied first.
    if (m_source && m_source->Damaged())
        m_damaged = true;
    // Taken down in the reverse order of building, since each object works on the one below it.
    m_source.reset();
    m_archive.reset();
    m_stream.reset();
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}
