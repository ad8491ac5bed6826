#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/named_object_list.h"
#include "base/object_registry.h"
#include "engine/model/ref_count_map.h"
#include "engine/model/render_object.h"

namespace yf::gfx {
class Device;
}
namespace yf {
class ScopedReferenceManager;
}
class YFTextureManager;

// Decides which render objects are in memory. Users record references to an object and to each
// animation they need under a reference category, then ask for an adjustment: objects referenced
// but not loaded are loaded (base file plus one file per animation), animations no longer
// referenced are dropped, an object that lacks a wanted animation is read again, and objects that
// nothing references are deleted. Owns the texture manager and keeps the device the model code
// uses. One instance for the program's life; main thread only.
class YFRenderObjectReferenceManager {
public:
    static YFRenderObjectReferenceManager& Instance();

    // Registers the categories "oldchar", "char", "weapon", "effect", "battlechar" and
    // "landscape" (ids 1 to 6) and creates the texture manager.
    YFRenderObjectReferenceManager();
    YFRenderObjectReferenceManager(const YFRenderObjectReferenceManager&) = delete;
    YFRenderObjectReferenceManager& operator=(const YFRenderObjectReferenceManager&) = delete;
    // Destroys the textures and the texture manager, then every category, then every object.
    ~YFRenderObjectReferenceManager();

    // ---- Categories (an id or name that is not registered does nothing) ----
    // The new id, or 0 when the name is taken or the ids are used up.
    int32_t RegisterCategory(const std::string& name);
    int32_t FindCategory(const std::string& name) const { return m_categories.FindIdByName(name); }
    void PushCategoryState(int32_t category);
    void PushCategoryStateByName(const std::string& name);
    // Makes the top saved copy the current counts; nothing is loaded or unloaded. An empty stack
    // shows a message box and changes nothing.
    void PopCategoryState(int32_t category);
    void PopCategoryStateByName(const std::string& name);
    // -1 when there is no such category.
    int32_t GetCategoryStateDepth(int32_t category) const;
    int32_t GetCategoryStateDepthByName(const std::string& name) const;

    void AddRef(int32_t category, const std::string& object, const std::string& anim);
    // 1, or -1 for no such category, an absent key or a count that is not positive.
    int32_t Release(int32_t category, const std::string& object, const std::string& anim);
    void SetRefCount(int32_t category, const std::string& object, const std::string& anim, int32_t count);
    int32_t GetRefCount(int32_t category, const std::string& object, const std::string& anim) const;

    // ---- Loading ----
    // Adjusts every referenced or loaded name: 1, or -1 when some object failed to load (every
    // name is still processed).
    int32_t AdjustObjects();
    // The same for one name.
    int32_t AdjustObject(const std::string& name);
    // Deletes every loaded object and every category (final clean-up).
    void UnloadAll();

    // ---- Device and ownership ----
    // Keeps the device and hands it to the texture manager.
    void SetDevice(yf::gfx::Device* device);
    yf::gfx::Device* GetDevice() const { return m_pDevice; }
    YFTextureManager* GetTextureManager() const { return m_pTextureManager.get(); }
    // The loaded objects under their names; builders of objects made in code add theirs here.
    YFNamedObjectList<YFRenderObject>& GetObjects() { return m_objects; }
    YFRenderObject* FindObject(const std::string& name) const { return m_objects.Find(name); }

    int32_t GetOldCharCategory() const { return m_nOldCharCategory; }
    int32_t GetCharCategory() const { return m_nCharCategory; }
    int32_t GetBattleCharCategory() const { return m_nBattleCharCategory; }
    int32_t GetWeaponCategory() const { return m_nWeaponCategory; }
    int32_t GetEffectCategory() const { return m_nEffectCategory; }
    int32_t GetLandscapeCategory() const { return m_nLandscapeCategory; }

    // The counts of every category merged, in registration order.
    YFRefCountMap MergedCounts() const;

private:
    friend class yf::ScopedReferenceManager;
    static YFRenderObjectReferenceManager*& Override();

    int32_t AdjustName(const std::string& name, const YFRefCountMap& merged, bool referenced);
    int32_t UpdateObject(const std::string& name, const std::vector<std::string>& anims);
    int32_t LoadObject(const std::string& name, const std::vector<std::string>& anims);

    yf::gfx::Device* m_pDevice = nullptr;
    YFNamedObjectList<YFRenderObject> m_objects;
    YFObjectRegistry<YFReferenceCategory> m_categories;
    std::unique_ptr<YFTextureManager> m_pTextureManager;
    int32_t m_nOldCharCategory = 0;
    int32_t m_nCharCategory = 0;
    int32_t m_nBattleCharCategory = 0;
    int32_t m_nWeaponCategory = 0;
    int32_t m_nEffectCategory = 0;
    int32_t m_nLandscapeCategory = 0;
};

namespace yf {

// For tests and tools that need a manager of their own: while it lives, Instance() answers a
// fresh manager (categories 1 to 6, no objects, no textures), which it deletes before the
// previous one answers again.
class ScopedReferenceManager {
public:
    ScopedReferenceManager();
    ~ScopedReferenceManager();
    ScopedReferenceManager(const ScopedReferenceManager&) = delete;
    ScopedReferenceManager& operator=(const ScopedReferenceManager&) = delete;
    YFRenderObjectReferenceManager& Get() { return *m_manager; }

private:
    std::unique_ptr<YFRenderObjectReferenceManager> m_manager;
    YFRenderObjectReferenceManager* m_previous;
};

} // namespace yf
