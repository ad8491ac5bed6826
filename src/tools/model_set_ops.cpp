/*
 * Saves, unloads and reloads named render objects, and holds the engine's tool operations on model
 * sets and placed objects. Each save ends in WriteObject, which serializes into an atomic file.
 * Model sets live in the reference manager's list, which owns them, so replacing one means
 * unloading the old object before adding the new. Placed objects are kept apart in m_placedObjects
 * and are reached by index or id.
 */
#include "tools/model_set_ops.h"

#include <vector>

#include "engine/anim/anim_object.h"
#include "engine/model/model_loaders.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/root/engine.h"
#include "io/atomic_file.h"
#include "io/binary_archive.h"
#include "io/debug_log.h"
#include "io/file_exception.h"
#include "io/file_streams.h"
#include "io/game_path.h"
#include "platform/text/sjis.h"
#include "tools/dialog_values.h"

using yf::tools::Format;

namespace {

// Writes one object through the archive into the file at the game path.
int32_t WriteObject(YFRenderObject& object, const std::string& gamePath) {
    const std::optional<std::string> real = yf::ResolveGamePathForWrite(gamePath);
    yf::AtomicFileWriter file;
    // The path is tested first, so Open never sees an empty optional.
    if (!real || !file.Open(*real)) {
        DebugLog(yf::platform::Sjis("ファイル<%s>をオープンできません").c_str(), gamePath.c_str());
        return -1;
    }
    int32_t result = 1;
    try {
        // The stream and the archive end with the try block, before Commit is called, so neither
        // is still using the file by then.
        YFFileOutputStream stream(file.Get());
        YFBinaryArchive archive(stream);
        object.Serialize(archive);
    } catch (const YFFileException&) {
        result = -1;
    }
    // Commit runs only after a complete serialization. If it fails, the result turns negative and
    // the file is abandoned like any other failed write.
    if (result > 0 && !file.Commit())
        result = -1;
    if (result > 0) {
        DebugLog(yf::platform::Sjis("ファイル<%s>のセーブに成功しました。").c_str(), gamePath.c_str());
        return 1;
    }
    file.Abandon();
    DebugLog(yf::platform::Sjis("ファイル<%s>のセーブに失敗しました。").c_str(), gamePath.c_str());
    return -1;
}

} // namespace

int32_t SaveRenderObject(const std::string& name, const std::string& gamePath) {
    YFRenderObject* object = YFRenderObjectReferenceManager::Instance().FindObject(name);
    // Callers pass loaded names only; a name that is not loaded writes nothing.
    if (!object)
        return -1;
    return WriteObject(*object, gamePath);
}

void UnloadRenderObject(const std::string& name) {
    YFNamedObjectList<YFRenderObject>& list = YFRenderObjectReferenceManager::Instance().GetObjects();
    YFRenderObject* object = list.Find(name);
    if (!object)
        return;
    object->Release();
    // The object is deleted only when the list reports that it removed it.
    if (list.Remove(object) > 0)
        delete object;
}

int32_t YF3DEngine::LoadModelSet(const std::string& name) {
    YFAnimObject* set = m_gameData.FindObject(name);
    if (!set)
        return -1;
    // The old object goes before the new one is read, so a failed load leaves no object under this
    // name.
    UnloadRenderObject(name);
    std::vector<std::string> anims;
    for (const YFAnimEntry& entry : set->m_anims)
        if (entry.m_name != "base")
            anims.push_back(entry.m_name);
    std::unique_ptr<YFRenderObject> object;
    if (LoadRenderObject(object, name, anims) <= 0 || !object)
        return -1;
    // Device resources are restored here only if the device objects are ready.
    if (m_bDeviceObjectsReady)
        object->Restore();
    // Ownership passes from the unique_ptr to the list, and UnloadRenderObject later deletes the
    // object.
    YFRenderObjectReferenceManager::Instance().GetObjects().Add(object.release(), name);
    return 1;
}

int32_t YF3DEngine::SaveModelSet(const std::string& name) {
    return SaveRenderObject(name, "data\\dat\\testmodel" + name + ".dat");
}

void YF3DEngine::ImportModelSetXsi(const std::string& name) {
    const YFAnimObject* set = m_gameData.FindObject(name);
    if (!set || set->m_baseAnim.m_name.empty())
        return;
    ImportXsiModel(name, set->m_baseAnim.m_name, set->m_secondText, set->m_baseAnim.m_secondText, 1, 0);
    for (const YFAnimEntry& entry : set->m_anims)
        ImportXsiModel(name, entry.m_name, set->m_secondText, entry.m_secondText, 0, 0);
}

int32_t YF3DEngine::ConvertModelSetXsiToDat(const std::string& name) {
    const YFAnimObject* set = m_gameData.FindObject(name);
    if (!set)
        return -1;
    UnloadRenderObject(name);
    const YFAnimEntry& base = set->m_baseAnim;
    // A base that has no name or fails to import is only skipped, while a base that cannot be
    // saved ends the conversion.
    if (!base.m_name.empty() &&
        ImportXsiModel(name, base.m_name, set->m_secondText, base.m_secondText, 1, 0) >= 0) {
        if (SaveRenderObject(name, "data\\dat\\testmodel" + name + "_base.dat") <= 0)
            return -1;
        UnloadRenderObject(name);
    }
    // Each pass unloads the object at its end, so the base import is called again at the start of
    // the next. A failing entry returns -1 at once, and files written by earlier passes stay. Set
    // "a" with entry "run" is saved as testmodela_run.dat.
    for (const YFAnimEntry& entry : set->m_anims) {
        if (!base.m_name.empty())
            ImportXsiModel(name, base.m_name, set->m_secondText, base.m_secondText, 1, 0);
        if (ImportXsiModel(name, entry.m_name, set->m_secondText, entry.m_secondText, 0, 0) < 0)
            return -1;
        if (SaveRenderObject(name, "data\\dat\\testmodel" + name + "_" + entry.m_name + ".dat") <= 0)
            return -1;
        UnloadRenderObject(name);
    }
    return 1;
}

int32_t YF3DEngine::ImportXsiModel(const std::string&, const std::string&, const std::string&,
                                   const std::string&, int32_t, int32_t) {
    // kToolFail is negative as an int32_t, so callers that test for a result below zero see a
    // failure.
    return kToolFail;
}

int32_t YF3DEngine::ImportXsiObject(const std::string&, const std::string&, float) {
    return kToolFail;
}

// An index outside the list fails, but an empty slot inside it returns 0, the same as a deletion.
int32_t YF3DEngine::DeleteToolObject(int32_t index) {
    if (index < 0 || index >= m_placedObjects.GetCount())
        return kToolFail;
    YFRenderObject* object = m_placedObjects.GetAt(index);
    if (!object)
        return 0;
    object->Release();
    m_placedObjects.Delete(object);
    return 0;
}

int32_t YF3DEngine::SaveToolMap() {
    // An id of 0 counts as not found.
    const int32_t id = m_placedObjects.FindIdByName("map");
    YFRenderObject* object = id != 0 ? m_placedObjects.FindById(id) : nullptr;
    if (!object)
        return -1;
    // The name is cut to 99 characters and then at its first dot, so "field.x" is saved as
    // testmap_field.dat.
    std::string name = object->m_name.substr(0, 99);
    if (const size_t dot = name.find('.'); dot != std::string::npos)
        name.resize(dot);
    return WriteObject(*object, "data\\dat\\testmap_" + name + ".dat");
}
