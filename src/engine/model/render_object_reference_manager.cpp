/*
 * Keeps the loaded render objects in step with counted references. Callers change counts in a
 * category's current map, which by itself loads nothing; AdjustObjects or AdjustObject then merges
 * the categories, and AdjustName sends each name to UpdateObject, LoadObject or deletion.
 * UpdateObject turns to LoadObject when an animation is missing. Adjusting can delete objects, so
 * a pointer from FindObject must not be kept across it.
 */
#include "engine/model/render_object_reference_manager.h"

#include <algorithm>
#include <set>

#include "engine/model/model_loaders.h"
#include "engine/render/texture_manager.h"
#include "platform/dialog/message_box.h"

YFRenderObjectReferenceManager*& YFRenderObjectReferenceManager::Override() {
    static YFRenderObjectReferenceManager* s_override = nullptr;
    return s_override;
}

YFRenderObjectReferenceManager& YFRenderObjectReferenceManager::Instance() {
    // The override is asked first, so the default manager below is built only on the first call
    // that finds none.
    if (YFRenderObjectReferenceManager* manager = Override())
        return *manager;
    static YFRenderObjectReferenceManager s_manager;
    return s_manager;
}

YFRenderObjectReferenceManager::YFRenderObjectReferenceManager() {
    // Ids follow the order of these calls, so moving one changes them: weapon is registered third
    // and gets 3, although its field is declared after the battlechar one.
    m_nOldCharCategory = RegisterCategory("oldchar");
    m_nCharCategory = RegisterCategory("char");
    m_nWeaponCategory = RegisterCategory("weapon");
    m_nEffectCategory = RegisterCategory("effect");
    m_nBattleCharCategory = RegisterCategory("battlechar");
    m_nLandscapeCategory = RegisterCategory("landscape");
    m_pTextureManager = std::make_unique<YFTextureManager>();
}

YFRenderObjectReferenceManager::~YFRenderObjectReferenceManager() {
    // Objects go last: their meshes find the texture manager gone and give nothing back.
    if (m_pTextureManager)
        m_pTextureManager->DestroyAll();
    m_pTextureManager.reset();
    m_categories.DeleteAll();
    m_objects.Clear();
}

int32_t YFRenderObjectReferenceManager::RegisterCategory(const std::string& name) {
    auto category = std::make_unique<YFReferenceCategory>();
    return m_categories.Register(category, name);
}

void YFRenderObjectReferenceManager::PushCategoryState(int32_t category) {
    if (YFReferenceCategory* c = m_categories.FindById(category))
        c->PushState();
}

void YFRenderObjectReferenceManager::PushCategoryStateByName(const std::string& name) {
    PushCategoryState(m_categories.FindIdByName(name));
}

void YFRenderObjectReferenceManager::PopCategoryState(int32_t category) {
    YFReferenceCategory* c = m_categories.FindById(category);
    // An unknown category is skipped silently; the message is for a known one whose stack is
    // empty.
    if (c && !c->PopState())
        yf::platform::ShowMessageBox("YFRenderObjectReferenceManager::PopState() error: stack depth zero");
}

void YFRenderObjectReferenceManager::PopCategoryStateByName(const std::string& name) {
    PopCategoryState(m_categories.FindIdByName(name));
}

int32_t YFRenderObjectReferenceManager::GetCategoryStateDepth(int32_t category) const {
    const YFReferenceCategory* c = m_categories.FindById(category);
    return c ? c->GetStateDepth() : -1;
}

int32_t YFRenderObjectReferenceManager::GetCategoryStateDepthByName(const std::string& name) const {
    return GetCategoryStateDepth(m_categories.FindIdByName(name));
}

void YFRenderObjectReferenceManager::AddRef(int32_t category, const std::string& object,
                                            const std::string& anim) {
    if (YFReferenceCategory* c = m_categories.FindById(category))
        c->m_current.AddRef(object, anim);
}

int32_t YFRenderObjectReferenceManager::Release(int32_t category, const std::string& object,
                                                const std::string& anim) {
    YFReferenceCategory* c = m_categories.FindById(category);
    return c ? c->m_current.Release(object, anim) : -1;
}

void YFRenderObjectReferenceManager::SetRefCount(int32_t category, const std::string& object,
                                                 const std::string& anim, int32_t count) {
    if (YFReferenceCategory* c = m_categories.FindById(category))
        c->m_current.SetRefCount(object, anim, count);
}

int32_t YFRenderObjectReferenceManager::GetRefCount(int32_t category, const std::string& object,
                                                    const std::string& anim) const {
    const YFReferenceCategory* c = m_categories.FindById(category);
    return c ? c->m_current.GetRefCount(object, anim) : 0;
}

YFRefCountMap YFRenderObjectReferenceManager::MergedCounts() const {
    YFRefCountMap merged;
    for (int32_t i = 0; i < m_categories.GetCount(); ++i)
        if (const YFReferenceCategory* c = m_categories.GetAt(i))
            merged.Merge(c->m_current);
    return merged;
}

// Works through the union of referenced and loaded names, so that loaded objects without
// references are visited too. With a and b referenced and b and c loaded, a is loaded, b updated
// and c deleted. The set holds copies of the names because AdjustName changes m_objects during the
// loop.
int32_t YFRenderObjectReferenceManager::AdjustObjects() {
    const YFRefCountMap merged = MergedCounts();
    const std::vector<std::string> referenced = merged.GetObjectNames();
    std::set<std::string> names(referenced.begin(), referenced.end());
    for (int32_t i = 0; i < m_objects.GetCount(); ++i)
        if (const YFRenderObject* object = m_objects.GetAt(i))
            names.insert(object->m_name);
    int32_t result = 1;
    for (const std::string& name : names) {
        // The search relies on GetObjectNames returning its names in ascending order.
        const bool isReferenced = std::binary_search(referenced.begin(), referenced.end(), name);
        if (AdjustName(name, merged, isReferenced) < 1)
            result = -1;
    }
    return result;
}

// Merges all categories even for one name: an object released in one category stays while another
// still references it.
int32_t YFRenderObjectReferenceManager::AdjustObject(const std::string& name) {
    const YFRefCountMap merged = MergedCounts();
    const std::vector<std::string> referenced = merged.GetObjectNames();
    return AdjustName(name, merged, std::binary_search(referenced.begin(), referenced.end(), name));
}

int32_t YFRenderObjectReferenceManager::AdjustName(const std::string& name, const YFRefCountMap& merged,
                                                   bool referenced) {
    YFRenderObject* loaded = m_objects.Find(name);
    if (referenced)
        return loaded ? UpdateObject(name, merged.GetAnimNames(name))
                      : LoadObject(name, merged.GetAnimNames(name));
    if (loaded) {
        m_objects.Remove(loaded);
        delete loaded;
    }
    return 1;
}

namespace {

// Brings both lists of UpdateObject into one form: sorted for == and binary_search, and without
// "base", so that finding it on one side only neither forces a reload nor gets it removed.
std::vector<std::string> SortedWithoutBase(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    auto base = std::find(names.begin(), names.end(), "base");
    if (base != names.end())
        names.erase(base);
    return names;
}

} // namespace

// Compares loaded with wanted animations to avoid needless reading. With walk and run loaded and
// only walk wanted, one of one wanted is present and run is dropped in place; with walk and jump
// wanted, one of two is present and the whole object is read again.
int32_t YFRenderObjectReferenceManager::UpdateObject(const std::string& name,
                                                     const std::vector<std::string>& anims) {
    YFRenderObject* object = m_objects.Find(name);
    if (!object)
        return LoadObject(name, anims);
    std::vector<std::string> loadedNames;
    for (const YFNameItem& item : object->m_animNames)
        loadedNames.push_back(item.m_name);
    const std::vector<std::string> loaded = SortedWithoutBase(std::move(loadedNames));
    const std::vector<std::string> wanted = SortedWithoutBase(anims);
    if (loaded == wanted)
        return 1;

    std::vector<std::string> unwanted;
    size_t loadedAndWanted = 0;
    for (const std::string& anim : loaded) {
        if (std::binary_search(wanted.begin(), wanted.end(), anim))
            ++loadedAndWanted;
        else
            unwanted.push_back(anim);
    }
    // A wanted animation is missing: only reading the whole object again brings it in.
    if (loadedAndWanted < wanted.size())
        return LoadObject(name, anims);
    // Each model gives up the animation before its name leaves the object. The name must go too,
    // since the next call takes m_animNames as the list of what is loaded.
    for (const std::string& anim : unwanted) {
        for (auto& model : object->m_models)
            model->RemoveAnimation(anim);
        object->RemoveAnimName(anim);
    }
    return 1;
}

int32_t YFRenderObjectReferenceManager::LoadObject(const std::string& name,
                                                   const std::vector<std::string>& anims) {
    // The old object goes before the new one is read, so a failed read leaves nothing loaded under
    // this name and returns -1.
    if (YFRenderObject* old = m_objects.Find(name)) {
        m_objects.Remove(old);
        old->Release();
        delete old;
    }
    auto object = std::make_unique<YFRenderObject>();
    if (ReadRenderObjectFiles(object.get(), name, anims) < 1)
        return -1;
    object->Restore();
    // The list key is the name the object carries after reading, not the argument, so an entry
    // already under that key has to make way first.
    if (YFRenderObject* listed = m_objects.Find(object->m_name)) {
        m_objects.Remove(listed);
        delete listed;
    }
    // Copied beforehand because release() empties the pointer, and the order in which the
    // arguments of Add are evaluated is not fixed.
    const std::string listName = object->m_name;
    m_objects.Add(object.release(), listName);
    return 1;
}

// The texture manager stays, and so does the device. With the categories gone, the stored category
// ids find nothing and AddRef has no effect.
void YFRenderObjectReferenceManager::UnloadAll() {
    m_objects.Clear();
    m_categories.DeleteAll();
}

void YFRenderObjectReferenceManager::SetDevice(yf::gfx::Device* device) {
    m_pDevice = device;
    if (m_pTextureManager)
        m_pTextureManager->SetDevice(device);
}

namespace yf {

// The manager is built before it is installed. Saving the previous override lets scopes nest,
// provided they end in the reverse order of their creation.
ScopedReferenceManager::ScopedReferenceManager()
    : m_manager(std::make_unique<YFRenderObjectReferenceManager>()),
      m_previous(YFRenderObjectReferenceManager::Override()) {
    YFRenderObjectReferenceManager::Override() = m_manager.get();
}

ScopedReferenceManager::~ScopedReferenceManager() {
    // Deleting first means that code run by the destruction which asks for Instance() still gets
    // the dying manager, not the previous one.
    m_manager.reset();
    YFRenderObjectReferenceManager::Override() = m_previous;
}

} // namespace yf
