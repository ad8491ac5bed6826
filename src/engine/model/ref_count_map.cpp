/*
 * Keeps reference counts in an ordered map under joined object and animation names, and saves or
 * restores whole sets of them. Counting works on the joined key, while the name lists split it
 * again and rely on the map's order. A category's states are full copies, so later counting in the
 * current map leaves them as they were.
 */
#include "engine/model/ref_count_map.h"

#include <set>

#include "engine/model/vertex_array.h"

namespace {

// Splits a key at its first '%': false for a key without one.
bool SplitKey(const std::string& key, std::string* object, std::string* anim) {
    // The first '%' decides: "hero%run%2" gives "hero" and "run%2".
    const size_t at = key.find('%');
    if (at == std::string::npos)
        return false;
    *object = key.substr(0, at);
    *anim = key.substr(at + 1);
    return true;
}

} // namespace

void YFRefCountMap::AddRef(const std::string& object, const std::string& anim) {
    // A new key starts at 0, so its first reference makes it 1.
    ++m_counts[MakeKey(object, anim)];
}

int32_t YFRefCountMap::Release(const std::string& object, const std::string& anim) {
    auto it = m_counts.find(MakeKey(object, anim));
    if (it == m_counts.end() || it->second <= 0)
        return -1;
    // Erasing at 1 rather than storing 0 keeps a released model out of the name lists.
    if (it->second == 1)
        m_counts.erase(it);
    else
        --it->second;
    return 1;
}

void YFRefCountMap::SetRefCount(const std::string& object, const std::string& anim, int32_t count) {
    if (count == 0)
        m_counts.erase(MakeKey(object, anim));
    else
        m_counts[MakeKey(object, anim)] = count;
}

int32_t YFRefCountMap::GetRefCount(const std::string& object, const std::string& anim) const {
    auto it = m_counts.find(MakeKey(object, anim));
    return it == m_counts.end() ? 0 : it->second;
}

void YFRefCountMap::Merge(const YFRefCountMap& other) {
    for (const auto& [key, count] : other.m_counts)
        m_counts[key] += count;
}

std::vector<std::string> YFRefCountMap::GetObjectNames() const {
    // The set folds "hero%base" and "hero%walk" into one "hero".
    std::set<std::string> names;
    std::string object, anim;
    for (const auto& entry : m_counts)
        if (SplitKey(entry.first, &object, &anim))
            names.insert(object);
    return {names.begin(), names.end()};
}

std::vector<std::string> YFRefCountMap::GetAnimNames(const std::string& objectName) const {
    std::vector<std::string> anims;
    std::string object, anim;
    for (const auto& entry : m_counts)
        if (SplitKey(entry.first, &object, &anim) && object == objectName)
            anims.push_back(anim);
    // No sort is needed: the matching keys share the prefix up to '%', so the map already orders
    // them by animation.
    return anims;
}

int32_t YFRefCountMap::Serialize(YFBinaryArchive& archive) {
    archive.SerializeTag("YFREFCOUNTMAP");
    int32_t count = static_cast<int32_t>(m_counts.size());
    SerializeListCount(archive, &count, "reference counts");
    if (archive.IsStoring()) {
        for (const auto& [key, value] : m_counts) {
            // The archive takes pointers it could write through, so it gets copies instead of the
            // constant key and value.
            std::string k = key;
            int32_t v = value;
            archive.SerializeString(&k, kArchiveMaxString);
            archive.SerializeInt(&v);
        }
        return 1;
    }
    for (int32_t i = 0; i < count; ++i) {
        std::string key;
        int32_t value = 0;
        archive.SerializeString(&key, kArchiveMaxString);
        archive.SerializeInt(&value);
        // Assignment, not addition: the count read replaces the one held under that key.
        m_counts[key] = value;
    }
    return 1;
}

bool YFReferenceCategory::PopState() {
    if (m_savedStates.empty())
        return false;
    // The current counts are discarded: pushed at 2 and raised to 3, a count is 2 again after the
    // pop.
    m_current = std::move(m_savedStates.back());
    m_savedStates.pop_back();
    return true;
}
