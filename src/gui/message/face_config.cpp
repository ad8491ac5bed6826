/*
 * Stores and loads the face configuration through one archive, with the same Serialize methods
 * serving both directions. The order of the calls is therefore the record layout: moving, adding
 * or dropping one changes what can be read back. A configuration writes its count and then each
 * name with its face, and a face in turn writes its chip lists, strings and optional base chip.
 * Faces live in two parallel vectors, with a name index of plain pointers into them.
 */
#include "gui/message/face_config.h"

#include "io/binary_archive.h"

namespace {

// The nested Serialize results are not looked at by their callers; each level asks the archive
// itself at its end. SaveFaceConfig relies on success being above 0.
int32_t ArchiveResult(const YFBinaryArchive& archive) {
    return archive.IsFailed() ? -1 : 1;
}

// A counted list of chips; reading replaces the list.
void SerializeChipList(YFBinaryArchive& archive, std::vector<std::unique_ptr<YFFaceChip>>& chips) {
    // When storing, this is the number written; when reading, SerializeInt replaces it with the
    // number from the file. A count of 0 or below leaves the list empty.
    int32_t count = static_cast<int32_t>(chips.size());
    archive.SerializeInt(&count);
    if (archive.IsStoring()) {
        for (auto& chip : chips)
            chip->Serialize(archive);
        return;
    }
    chips.clear();
    for (int32_t i = 0; i < count; ++i) {
        auto chip = std::make_unique<YFFaceChip>();
        chip->Serialize(archive);
        chips.push_back(std::move(chip));
    }
}

} // namespace

int32_t YFFaceChip::Serialize(YFBinaryArchive& archive) {
    archive.SerializeTag("MESFACECHIP");
    archive.SerializeBool(&m_bEmpty);
    archive.SerializeFloat(&m_fSrcX);
    archive.SerializeFloat(&m_fSrcY);
    archive.SerializeFloat(&m_fWidth);
    archive.SerializeFloat(&m_fHeight);
    archive.SerializeFloat(&m_fX);
    archive.SerializeFloat(&m_fY);
    archive.SerializeFloat(&m_fDuration);
    return ArchiveResult(archive);
}

int32_t YFFaceEmotion::Serialize(YFBinaryArchive& archive) {
    archive.SerializeTag("MESFACEEMOTION");
    SerializeChipList(archive, m_eyeChips);
    SerializeChipList(archive, m_mouthChips);
    archive.SerializeString(&m_strLabel, kArchiveMaxString);
    archive.SerializeString(&m_strTextureGroup, kArchiveMaxString);
    archive.SerializeString(&m_strPictureFile, kArchiveMaxString);
    archive.SerializeFloat(&m_fBlinkInterval);
    // The base chip may be absent, so it goes through the object calls that can record a null.
    // Reading needs a chip to fill beforehand and throws it away when the record says null.
    if (archive.IsStoring()) {
        archive.WriteObject(m_pBaseChip.get());
    } else {
        auto chip = std::make_unique<YFFaceChip>();
        bool isNull = true;
        archive.ReadObject(chip.get(), &isNull);
        m_pBaseChip = isNull ? nullptr : std::move(chip);
    }
    return ArchiveResult(archive);
}

int32_t YFFaceConfig::Serialize(YFBinaryArchive& archive) {
    archive.SerializeTag("MESFACECONFIG");
    if (archive.IsStoring()) {
        int32_t count = GetFaceCount();
        archive.SerializeInt(&count);
        for (size_t i = 0; i < m_faces.size(); ++i) {
            archive.SerializeString(&m_names[i], kArchiveMaxString);
            m_faces[i]->Serialize(archive);
        }
        return ArchiveResult(archive);
    }
    Clear();
    int32_t count = 0;
    archive.SerializeInt(&count);
    for (int32_t i = 0; i < count; ++i) {
        std::string name;
        archive.SerializeString(&name, kArchiveMaxString);
        // A face that fails half-way is dropped with the exception; the faces before it stay.
        auto face = std::make_unique<YFFaceEmotion>();
        face->Serialize(archive);
        // Going through AddFace keeps the vectors and the index in step. If the file repeats a
        // name, the later face replaces the earlier one.
        AddFace(std::move(face), name);
    }
    return ArchiveResult(archive);
}

// A replacement does not keep the old position: adding "a", "b" and then "a" again gives the order
// "b", "a". The old face's entries in both vectors must go at the same position, because GetFace
// and GetName share one index.
void YFFaceConfig::AddFace(std::unique_ptr<YFFaceEmotion> face, const std::string& name) {
    if (!face)
        return;
    auto it = m_index.find(name);
    if (it != m_index.end()) {
        for (size_t i = 0; i < m_faces.size(); ++i) {
            if (m_faces[i].get() == it->second) {
                m_faces.erase(m_faces.begin() + static_cast<std::ptrdiff_t>(i));
                m_names.erase(m_names.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
        m_index.erase(it);
    }
    // The raw pointer is taken before the move below, after which face would be null.
    m_index[name] = face.get();
    m_names.push_back(name);
    m_faces.push_back(std::move(face));
}

// The configuration keeps ownership; the pointer is good only until that face is replaced or Clear
// runs.
YFFaceEmotion* YFFaceConfig::FindFace(const std::string& name) const {
    auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : it->second;
}

void YFFaceConfig::Clear() {
    m_index.clear();
    m_names.clear();
    m_faces.clear();
}
