#pragma once
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// An owning container of long-lived objects under running integer ids, optionally also under a
// unique name, remembering the order of registration. Ids are never reused in the life of a
// registry; once the counter wraps around to 0 registration stops for good.
template <typename T> class YFObjectRegistry {
public:
    YFObjectRegistry() = default;
    YFObjectRegistry(const YFObjectRegistry&) = delete;
    YFObjectRegistry& operator=(const YFObjectRegistry&) = delete;
    virtual ~YFObjectRegistry() { DeleteAll(); }

    // Returns the new id, or 0 when the object was not registered (the caller still owns it).
    int32_t Register(T* object, const std::string& name) {
        if (!name.empty()) {
            auto it = m_nameIndex.find(name);
            if (it != m_nameIndex.end() && it->second != 0)
                return 0;
        }
        if (!m_idsAvailable)
            return 0;
        if (m_nextId == 0) {
            m_idsAvailable = false;
            return 0;
        }
        const int32_t id = m_nextId;
        m_nextId = static_cast<int32_t>(static_cast<uint32_t>(m_nextId) + 1u);
        m_idIndex[id] = object;
        if (!name.empty())
            m_nameIndex[name] = id;
        m_list.push_back(object);
        return id;
    }

    // Takes the object over: the new id, and `object` is left empty. 0 when the registry refuses
    // it, which then stays with the caller.
    template <std::derived_from<T> U> int32_t Register(std::unique_ptr<U>& object, const std::string& name) {
        const int32_t id = Register(static_cast<T*>(object.get()), name);
        if (id != 0)
            static_cast<void>(object.release());
        return id;
    }

    T* FindById(int32_t id) const {
        auto it = m_idIndex.find(id);
        return it == m_idIndex.end() ? nullptr : it->second;
    }

    int32_t FindIdByName(const std::string& name) const {
        auto it = m_nameIndex.find(name);
        return it == m_nameIndex.end() ? 0 : it->second;
    }

    T* FindByName(const std::string& name) const { return FindById(FindIdByName(name)); }

    // Id of a registered object, 0 when it is not registered.
    int32_t FindIdOf(const T* object) const {
        if (!object)
            return 0;
        for (const auto& [id, obj] : m_idIndex)
            if (obj == object)
                return id;
        return 0;
    }

    bool Delete(T* object) {
        if (!Remove(object))
            return false;
        delete object;
        return true;
    }

    // Takes a registered object out without deleting it (the caller owns it again); false when
    // it is not registered.
    bool Remove(T* object) {
        if (!object)
            return false;
        auto it = std::find_if(m_idIndex.begin(), m_idIndex.end(),
                               [object](const auto& entry) { return entry.second == object; });
        if (it == m_idIndex.end())
            return false;
        const int32_t id = it->first;
        m_idIndex.erase(it);
        auto nameIt = std::find_if(m_nameIndex.begin(), m_nameIndex.end(),
                                   [id](const auto& entry) { return entry.second == id; });
        if (nameIt != m_nameIndex.end())
            m_nameIndex.erase(nameIt);
        auto listIt = std::find(m_list.begin(), m_list.end(), object);
        if (listIt != m_list.end())
            m_list.erase(listIt);
        return true;
    }

    // Deletes every object in ascending id order; the containers are emptied first, so a
    // destructor that looks the registry up finds it empty. The id counter is kept.
    void DeleteAll() {
        std::vector<T*> doomed;
        doomed.reserve(m_idIndex.size());
        for (const auto& entry : m_idIndex)
            if (entry.second)
                doomed.push_back(entry.second);
        m_idIndex.clear();
        m_list.clear();
        m_nameIndex.clear();
        for (T* object : doomed)
            delete object;
    }

    // Names with their ids, in ascending name order.
    const std::map<std::string, int32_t>& NameIndex() const { return m_nameIndex; }

    int32_t GetCount() const { return static_cast<int32_t>(m_list.size()); }
    T* GetAt(int32_t position) const {
        return position >= 0 && position < GetCount() ? m_list[static_cast<size_t>(position)] : nullptr;
    }

private:
    std::map<std::string, int32_t> m_nameIndex;
    std::map<int32_t, T*> m_idIndex;
    std::vector<T*> m_list;
    int32_t m_nextId = 1;
    bool m_idsAvailable = true;
};
