#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "io/file_exception.h"
#include "io/stream.h"

class YFBinaryArchive;

// Base of every tagged record: one Serialize moves the record's fields in the archive's
// direction (tag first, counted lists, strings of at most 65535 bytes). Returns 1 when moved;
// failed transfers surface as the archive's YFFileException.
class YFSerializable {
public:
    virtual ~YFSerializable() = default;
    virtual int32_t Serialize(YFBinaryArchive& archive) = 0;
};

// Named options with which a loader tells the records how to load. Kind codes live in memory only.
class YFArchiveOption {
public:
    explicit YFArchiveOption(int32_t kind) : m_kind(kind) {}
    virtual ~YFArchiveOption() = default;
    int32_t Kind() const { return m_kind; }

private:
    int32_t m_kind;
};

class YFArchiveStringOption : public YFArchiveOption {
public:
    static constexpr int32_t kKind = 0x5354524E; // 'STRN'
    explicit YFArchiveStringOption(std::string value) : YFArchiveOption(kKind), m_value(std::move(value)) {}
    std::string m_value;
};

class YFArchiveStringArrayOption : public YFArchiveOption {
public:
    static constexpr int32_t kKind = 0x53415259; // 'SARY'
    YFArchiveStringArrayOption() : YFArchiveOption(kKind) {}
    std::vector<std::string> m_items;
};

// Maximum lengths of strings as the records read them.
constexpr int32_t kArchiveMaxString = 0xFFFF;
constexpr int32_t kArchiveMaxTag = 256;

// The tagged archive over one typed stream, storing (writing) or loading (reading), fixed at
// construction. Every Serialize operation moves one value in that direction and returns 1; the
// first failed transfer or tag mismatch marks the archive failed and throws YFFileException.
// A failed archive, or an operation that does not fit the direction, returns -1 and touches
// nothing. The destructor closes the stream.
class YFBinaryArchive {
public:
    explicit YFBinaryArchive(YFInputStream& input);   // loading
    explicit YFBinaryArchive(YFOutputStream& output); // storing
    virtual ~YFBinaryArchive();
    YFBinaryArchive(const YFBinaryArchive&) = delete;
    YFBinaryArchive& operator=(const YFBinaryArchive&) = delete;

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }
    bool IsFailed() const { return m_failed; }

    int32_t SerializeInt(int32_t* value);
    int32_t SerializeFloat(float* value);
    int32_t SerializeBool(uint8_t* value);
    int32_t SerializeBool(bool* value);
    // Loading refuses a stored length above maxLength; storing refuses a longer string alike.
    int32_t SerializeString(std::string* value, int32_t maxLength = kArchiveMaxString);
    // 16 floats in memory order, row by row.
    int32_t SerializeMatrix(float* matrix16);
    // Three floats as 12 raw bytes.
    int32_t SerializeVector3(float* vector3);
    int32_t SerializeBytes(void* buffer, int32_t count);
    // A 32-bit length, then the bytes; loading replaces *block.
    int32_t SerializeBlock(std::vector<uint8_t>* block);
    int32_t SerializeCodedBytes(void* buffer, int32_t count);
    // Loading only: reading a coded block in chunks. ReadCodedChunk returns the count read.
    int32_t BeginCodedBlock(int32_t count);
    int32_t ReadCodedChunk(void* buffer, int32_t maximum);
    // Storing only: one byte "is null" (1 for null), then the object's record.
    int32_t WriteObject(YFSerializable* object);
    // Loading only: reads the "is null" byte into *isNull; when 0, the caller's object reads itself.
    int32_t ReadObject(YFSerializable* object, bool* isNull);
    // Storing writes the tag; loading reads one (or takes the peeked one) and throws unless it
    // equals the expected tag exactly.
    int32_t SerializeTag(const std::string& tag);
    // Loading: reads the next tag ahead and keeps it for the next SerializeTag.
    int32_t PeekTag(std::string* tag);

    // Marks the archive failed and throws: for records that find their data unusable.
    [[noreturn]] void Fail(const std::string& reason);

    void SetOption(const std::string& name, const std::string& value);
    std::string GetOption(const std::string& name) const;
    void AddOptionItem(const std::string& name, const std::string& value);
    std::string GetOptionItem(const std::string& name, int32_t index) const;
    int32_t GetOptionCount(const std::string& name) const;

private:
    bool Usable() const { return !m_failed; }
    // Turns a stream result into the archive's result: 1, or failed and thrown.
    int32_t Check(int32_t streamResult, const char* what);

    bool m_storing;
    bool m_failed = false;
    YFInputStream* m_input = nullptr;   // not owned
    YFOutputStream* m_output = nullptr; // not owned
    std::string m_peekedTag;
    bool m_tagPeeked = false;
    std::map<std::string, std::unique_ptr<YFArchiveOption>> m_options;
};
