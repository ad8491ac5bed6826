#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "io/binary_archive.h"

// Reference counts by key "object%animation" ("hero%base" for the base model of "hero"). A key
// is split at its first '%'; a key without one names no object. Absent keys count 0.
// Record "YFREFCOUNTMAP".
class YFRefCountMap : public YFSerializable {
public:
    int32_t Serialize(YFBinaryArchive& archive) override;
    virtual void Spare(void*) {}

    static std::string MakeKey(const std::string& object, const std::string& anim) {
        return object + "%" + anim;
    }

    void AddRef(const std::string& object, const std::string& anim);
    // 1, or -1 when the key is absent or its count is not positive; at 1 the key goes.
    int32_t Release(const std::string& object, const std::string& anim);
    // 0 erases the key; any other value is stored.
    void SetRefCount(const std::string& object, const std::string& anim, int32_t count);
    int32_t GetRefCount(const std::string& object, const std::string& anim) const;
    // Adds each count of the other map to the same key here.
    void Merge(const YFRefCountMap& other);
    // The distinct object names of the keys with a '%', ascending.
    std::vector<std::string> GetObjectNames() const;
    // The animation names of the keys of the object, ascending.
    std::vector<std::string> GetAnimNames(const std::string& object) const;

    const std::map<std::string, int32_t>& Counts() const { return m_counts; }
    bool operator==(const YFRefCountMap& other) const { return m_counts == other.m_counts; }

private:
    std::map<std::string, int32_t> m_counts;
};

// The references of one kind of user and a stack of saved copies of them.
class YFReferenceCategory {
public:
    void PushState() { m_savedStates.push_back(m_current); }
    // False, changing nothing, when the stack is empty.
    bool PopState();
    int32_t GetStateDepth() const { return static_cast<int32_t>(m_savedStates.size()); }

    std::vector<YFRefCountMap> m_savedStates; // the last is the top
    YFRefCountMap m_current;
};
