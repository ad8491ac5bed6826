/*
 * Reads a render object from a base file and animation files, each found in a pack or in a loose
 * folder. A loader describes one place with its log lines, wraps the object's Serialize in a
 * callback and hands both to LoadFromPackOrLoose. ReadRenderObjectFiles chains the loaders and
 * LoadRenderObject runs that chain on a fresh object. The callbacks hold a bare pointer, so the
 * object must outlive the load.
 */
#include "engine/model/model_loaders.h"

#include "engine/model/render_object.h"
#include "io/pack_or_loose.h"

namespace yf {

std::string ModelBaseFileName(const std::string& name) {
    return "testmodel" + name + "_base.dat";
}

std::string ModelAnimFileName(const std::string& name, const std::string& anim) {
    return "testmodel" + name + "_" + anim + ".dat";
}

} // namespace yf

namespace {

// Fills in the pack side alone and leaves the loose path at its default, so a loader reports on
// one place and the caller decides about a second try.
yf::PackOrLoose PackOnly(const std::string& member) {
    yf::PackOrLoose where;
    where.packPath = yf::kModelPack;
    where.memberName = member;
    where.log.memberOpenFailed = yf::kLogPakOpenFailed;
    where.log.fileOpenFailed = nullptr;
    return where;
}

yf::PackOrLoose LooseOnly(const std::string& member) {
    yf::PackOrLoose where;
    where.loosePath = std::string(yf::kModelFolder) + member;
    where.looseReader = yf::LooseReader::Buffered;
    where.log.memberOpenFailed = nullptr;
    where.log.fileOpenFailed = yf::kLogFileOpenFailed;
    where.log.fileLoaded = yf::kLogFileLoaded;
    where.log.fileLoadFailed = yf::kLogFileLoadFailed;
    return where;
}

yf::ArchiveLoad BaseLoad(YFRenderObject* object) {
    return [object](YFBinaryArchive& archive) { return object->Serialize(archive); };
}

// An animation file adds the one animation to what the object holds.
yf::ArchiveLoad AnimLoad(YFRenderObject* object, const std::string& anim) {
    return [object, anim](YFBinaryArchive& archive) {
        // The options go on the archive before Serialize runs, since its only argument is the
        // archive and nothing else tells it to merge one animation.
        archive.SetOption("is_select_anim_mode", "true");
        archive.SetOption("is_add_anim_mode", "true");
        archive.AddOptionItem("target_anims", anim);
        return object->Serialize(archive);
    };
}

} // namespace

// A null object gives -1 before a path is built, because the callback would dereference it.
int32_t LoadModelBaseFromPack(YFRenderObject* object, const std::string& name) {
    if (!object)
        return -1;
    yf::PackOrLoose where = PackOnly(yf::ModelBaseFileName(name));
    where.log.memberLoaded = yf::kLogPakLoaded;
    where.log.memberLoadFailed = yf::kLogPakLoadFailed;
    return yf::LoadFromPackOrLoose(where, BaseLoad(object));
}

int32_t LoadModelBaseFromFile(YFRenderObject* object, const std::string& name) {
    if (!object)
        return -1;
    return yf::LoadFromPackOrLoose(LooseOnly(yf::ModelBaseFileName(name)), BaseLoad(object));
}

int32_t LoadModelAnimFromPack(YFRenderObject* object, const std::string& name, const std::string& anim) {
    if (!object)
        return -1;
    yf::PackOrLoose where = PackOnly(yf::ModelAnimFileName(name, anim));
    // The animation loaders name only the member in their result lines.
    where.log.memberLinesNameOnly = true;
    where.log.memberLoaded = yf::kLogFileLoaded;
    where.log.memberLoadFailed = yf::kLogFileLoadFailed;
    return yf::LoadFromPackOrLoose(where, AnimLoad(object, anim));
}

int32_t LoadModelAnimFromFile(YFRenderObject* object, const std::string& name, const std::string& anim) {
    if (!object)
        return -1;
    return yf::LoadFromPackOrLoose(LooseOnly(yf::ModelAnimFileName(name, anim)), AnimLoad(object, anim));
}

int32_t ReadRenderObjectFiles(YFRenderObject* object, const std::string& name,
                              const std::vector<std::string>& anims) {
    // The loose folder is tried only when the pack answers less than 1. The base comes first
    // because the animations are merged into what it loaded.
    if (LoadModelBaseFromPack(object, name) < 1 && LoadModelBaseFromFile(object, name) < 1)
        return -1;
    for (const std::string& anim : anims) {
        // The name "base" would lead back to the base file: "hero" with "base" gives
        // "testmodelhero_base.dat".
        if (anim == "base")
            continue;
        if (LoadModelAnimFromPack(object, name, anim) < 1 && LoadModelAnimFromFile(object, name, anim) < 1)
            return -1;
    }
    return 1;
}

int32_t LoadRenderObject(std::unique_ptr<YFRenderObject>& out, const std::string& name,
                         std::vector<std::string> anims) {
    // Loading into a local object keeps a half-read one from reaching the caller; a failure
    // destroys it here.
    auto object = std::make_unique<YFRenderObject>();
    if (ReadRenderObjectFiles(object.get(), name, anims) < 1)
        return -1;
    out = std::move(object);
    return 1;
}
