/*
 * Moves typed values between memory and one stream, in the direction fixed by which constructor
 * ran. A value operation first asks Usable, then hands the value to the matching stream call and
 * passes the result to Check, which returns 1 or throws through Fail. Objects are a null byte
 * followed by whatever the object's own Serialize moves through this same archive. Tags share a
 * look-ahead of one between PeekTag and SerializeTag, so a peeked tag must be consumed by
 * SerializeTag before anything else is read. The options are kept in memory only and never reach
 * the stream.
 */
#include "io/binary_archive.h"

#include <algorithm>

YFBinaryArchive::YFBinaryArchive(YFInputStream& input) : m_storing(false), m_input(&input) {}

YFBinaryArchive::YFBinaryArchive(YFOutputStream& output) : m_storing(true), m_output(&output) {}

// Only the pointer for the archive's direction is set, so m_storing decides which one may be used.
// The stream is not owned but is closed here, so it must outlive the archive.
YFBinaryArchive::~YFBinaryArchive() {
    if (m_storing)
        m_output->Close();
    else
        m_input->Close();
}

void YFBinaryArchive::Fail(const std::string& reason) {
    // Set before the throw, so that a caller who catches the exception gets -1 from later
    // transfers instead of reading on from an unknown position.
    m_failed = true;
    throw YFFileException(reason);
}

int32_t YFBinaryArchive::Check(int32_t streamResult, const char* what) {
    // Zero counts as a failure just like a negative result. A result of 0 while loading a float
    // throws "cannot read a float".
    if (streamResult > 0)
        return 1;
    std::string reason = m_storing ? "cannot write " : "cannot read ";
    reason += what;
    if (streamResult == kStreamStringTooLong)
        reason += " (longer than allowed)";
    Fail(reason);
}

int32_t YFBinaryArchive::SerializeInt(int32_t* value) {
    if (!Usable())
        return -1;
    return Check(m_storing ? m_output->WriteInt(value) : m_input->ReadInt(value), "an integer");
}

int32_t YFBinaryArchive::SerializeFloat(float* value) {
    if (!Usable())
        return -1;
    return Check(m_storing ? m_output->WriteFloat(value) : m_input->ReadFloat(value), "a float");
}

int32_t YFBinaryArchive::SerializeBool(uint8_t* value) {
    if (!Usable())
        return -1;
    return Check(m_storing ? m_output->WriteBool(value) : m_input->ReadBool(value), "a bool");
}

int32_t YFBinaryArchive::SerializeBool(bool* value) {
    // The value goes through a byte, so any nonzero byte loads as true. *value is read before the
    // direction matters and must hold a valid bool even when loading.
    uint8_t byte = *value ? 1 : 0;
    const int32_t result = SerializeBool(&byte);
    if (result > 0 && !m_storing)
        *value = byte != 0;
    return result;
}

// A negative limit is raised to 0 before the cast, which would otherwise turn it into a huge size.
// With the default limit a string of 65535 bytes is stored and one of 65536 throws.
int32_t YFBinaryArchive::SerializeString(std::string* value, int32_t maxLength) {
    if (!Usable())
        return -1;
    // A string the reader would refuse is not written: a file that reports success must load.
    if (m_storing && value->size() > static_cast<size_t>(std::max(maxLength, 0)))
        return Check(kStreamStringTooLong, "a string");
    return Check(m_storing ? m_output->WriteString(value) : m_input->ReadString(value, maxLength),
                 "a string");
}

int32_t YFBinaryArchive::SerializeMatrix(float* matrix16) {
    if (!Usable())
        return -1;
    // Check throws at the first float that fails, so the return is reached only after all 16; when
    // loading, the elements before the failure have already been overwritten.
    for (int i = 0; i < 16; ++i)
        Check(m_storing ? m_output->WriteFloat(&matrix16[i]) : m_input->ReadFloat(&matrix16[i]), "a matrix");
    return 1;
}

int32_t YFBinaryArchive::SerializeVector3(float* vector3) {
    return SerializeBytes(vector3, static_cast<int32_t>(3 * sizeof(float)));
}

int32_t YFBinaryArchive::SerializeBytes(void* buffer, int32_t count) {
    if (!Usable())
        return -1;
    return Check(m_storing ? m_output->WriteBytes(buffer, count) : m_input->ReadBytes(buffer, count),
                 "bytes");
}

int32_t YFBinaryArchive::SerializeBlock(std::vector<uint8_t>* block) {
    if (!Usable())
        return -1;
    return Check(m_storing ? m_output->WriteBlock(block) : m_input->ReadBlock(block), "a block");
}

int32_t YFBinaryArchive::SerializeCodedBytes(void* buffer, int32_t count) {
    if (!Usable())
        return -1;
    return Check(m_storing ? m_output->WriteCodedBytes(buffer, count)
                           : m_input->ReadCodedBytes(buffer, count),
                 "coded bytes");
}

int32_t YFBinaryArchive::BeginCodedBlock(int32_t count) {
    if (!Usable() || m_storing)
        return -1;
    return Check(m_input->BeginCodedBlock(count), "a coded block");
}

// Returns a byte count where the other operations return 1; the stream's own status goes through
// Check, so a failure throws and is not mistaken for a count.
int32_t YFBinaryArchive::ReadCodedChunk(void* buffer, int32_t maximum) {
    if (!Usable() || m_storing)
        return -1;
    int32_t count = 0;
    Check(m_input->ReadCodedChunk(buffer, maximum, &count), "a coded block (damaged or cut short)");
    return count;
}

// A null object is stored as the single byte 1, a present one as 0 and its record. A record that
// returns 0 or less without throwing is turned into a failure here, so that a partial object never
// counts as written.
int32_t YFBinaryArchive::WriteObject(YFSerializable* object) {
    if (!Usable() || !m_storing)
        return -1;
    uint8_t isNull = object ? 0 : 1;
    int32_t result = SerializeBool(&isNull);
    if (result > 0 && object)
        result = object->Serialize(*this);
    if (result <= 0)
        Fail("cannot write an object");
    return 1;
}

int32_t YFBinaryArchive::ReadObject(YFSerializable* object, bool* isNull) {
    if (!Usable() || m_storing)
        return -1;
    uint8_t flag = 0;
    int32_t result = SerializeBool(&flag);
    *isNull = flag != 0;
    // A present record with no object to receive it is a failure: the null byte says nothing about
    // the record's length, so it could not be skipped. When the flag is 1 the object is left
    // untouched and the call succeeds.
    if (result > 0 && !flag)
        result = object ? object->Serialize(*this) : -1;
    if (result <= 0)
        Fail("cannot read an object");
    return 1;
}

int32_t YFBinaryArchive::SerializeTag(const std::string& tag) {
    if (!Usable())
        return -1;
    if (m_storing) {
        // WriteString takes a pointer to a mutable string, hence the copy of the const tag.
        std::string copy = tag;
        return Check(m_output->WriteString(&copy), "a tag");
    }
    std::string read;
    // A peeked tag has already left the stream, so it is taken from memory; reading again would
    // swallow the bytes after it. The flag is cleared before the comparison, so the tag is used up
    // even on a mismatch.
    if (m_tagPeeked) {
        m_tagPeeked = false;
        read.swap(m_peekedTag);
    } else {
        Check(m_input->ReadString(&read, kArchiveMaxTag), "a tag");
    }
    // A misplaced read can yield up to 256 bytes of unrelated data as a tag, so the message quotes
    // just the first 40.
    if (read != tag)
        Fail("found tag \"" + read.substr(0, 40) + "\" where \"" + tag + "\" belongs");
    return 1;
}

// Repeated peeks return the same tag without touching the stream. When storing, it returns 1 and
// leaves *tag as it was.
int32_t YFBinaryArchive::PeekTag(std::string* tag) {
    if (!Usable())
        return -1;
    if (m_storing)
        return 1;
    if (!m_tagPeeked) {
        std::string read;
        Check(m_input->ReadString(&read, kArchiveMaxTag), "a tag");
        m_peekedTag = std::move(read);
        m_tagPeeked = true;
    }
    *tag = m_peekedTag;
    return 1;
}

// Replaces whatever the name held, a list included.
void YFBinaryArchive::SetOption(const std::string& name, const std::string& value) {
    m_options[name] = std::make_unique<YFArchiveStringOption>(value);
}

std::string YFBinaryArchive::GetOption(const std::string& name) const {
    auto it = m_options.find(name);
    // Comparing the kind is what makes the static_cast below valid. An absent name and a list both
    // give an empty string, the same as an option set to one.
    if (it == m_options.end() || it->second->Kind() != YFArchiveStringOption::kKind)
        return {};
    return static_cast<const YFArchiveStringOption&>(*it->second).m_value;
}

// The first item creates the list. A name that already holds a plain string keeps it, and the item
// is not added.
void YFBinaryArchive::AddOptionItem(const std::string& name, const std::string& value) {
    auto it = m_options.find(name);
    if (it == m_options.end()) {
        auto option = std::make_unique<YFArchiveStringArrayOption>();
        option->m_items.push_back(value);
        m_options[name] = std::move(option);
    } else if (it->second->Kind() == YFArchiveStringArrayOption::kKind) {
        static_cast<YFArchiveStringArrayOption&>(*it->second).m_items.push_back(value);
    }
}

std::string YFBinaryArchive::GetOptionItem(const std::string& name, int32_t index) const {
    auto it = m_options.find(name);
    if (it == m_options.end() || it->second->Kind() != YFArchiveStringArrayOption::kKind)
        return {};
    const auto& items = static_cast<const YFArchiveStringArrayOption&>(*it->second).m_items;
    // The sign is tested before the cast, since a negative index would become a large unsigned
    // one.
    if (index < 0 || static_cast<size_t>(index) >= items.size())
        return {};
    return items[static_cast<size_t>(index)];
}

int32_t YFBinaryArchive::GetOptionCount(const std::string& name) const {
    auto it = m_options.find(name);
    if (it == m_options.end() || it->second->Kind() != YFArchiveStringArrayOption::kKind)
        return 0;
    return static_cast<int32_t>(static_cast<const YFArchiveStringArrayOption&>(*it->second).m_items.size());
}
