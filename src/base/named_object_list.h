#pragma once
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/result_codes.h"

// An owning list of objects in insertion order with an index by name, one object per name.
template <typename T> class YFNamedObjectList {
public:
    YFNamedObjectList() = default;
    YFNamedObjectList(const YFNamedObjectList&) = delete;
    YFNamedObjectList& operator=(const YFNamedObjectList&) = delete;
    ~YFNamedObjectList() { Clear(); }

    // Adds the object under the name; an object already under that name is removed and deleted.
    void Add(T* object, const std::string& name) {
        if (!object)
            return;
        if (T* old = Find(name)) {
            Remove(old);
            delete old;
        }
        m_objects.push_back(object);
        m_names.push_back(name);
        m_index[name] = object;
    }

    // The same, taking the object over.
    template <std::derived_from<T> U> void Add(std::unique_ptr<U> object, const std::string& name) {
        Add(static_cast<T*>(object.release()), name);
    }

    // Removes without deleting: 1 when found, -6 when the list does not hold the object.
    int Remove(T* object) {
        for (size_t i = 0; i < m_objects.size(); ++i) {
            if (m_objects[i] != object)
                continue;
            m_index.erase(m_names[i]);
            m_objects.erase(m_objects.begin() + static_cast<std::ptrdiff_t>(i));
            m_names.erase(m_names.begin() + static_cast<std::ptrdiff_t>(i));
            return 1;
        }
        return kResultNotFound;
    }

    T* Find(const std::string& name) const {
        auto it = m_index.find(name);
        return it == m_index.end() ? nullptr : it->second;
    }

    void Clear() {
        std::vector<T*> doomed;
        doomed.swap(m_objects);
        m_index.clear();
        m_names.clear();
        for (T* object : doomed)
            delete object;
    }

    int32_t GetCount() const { return static_cast<int32_t>(m_objects.size()); }
    T* GetAt(int32_t position) const {
        return position >= 0 && position < GetCount() ? m_objects[static_cast<size_t>(position)] : nullptr;
    }
    const std::string& GetNameAt(int32_t position) const {
        static const std::string s_empty;
        return position >= 0 && position < GetCount() ? m_names[static_cast<size_t>(position)] : s_empty;
    }

private:
    std::vector<T*> m_objects;
    std::vector<std::string> m_names;
    std::map<std::string, T*> m_index;
};
