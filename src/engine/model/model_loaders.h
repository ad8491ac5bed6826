#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class YFRenderObject;

// Loaders of render objects: the base file "testmodel<name>_base.dat" holds the object with its
// models and meshes, and each animation has a file "testmodel<name>_<anim>.dat" whose animation
// is merged into the object. Each loader reads from one place, the pack "data\dat.pak" or the
// loose folder "data\dat": callers try the pack first and the loose file when that answers less
// than 1. Results 1 loaded, -1 failed (with a line in the debug log).
namespace yf {
constexpr const char* kModelPack = "data\\dat.pak";
constexpr const char* kModelFolder = "data\\dat\\";
std::string ModelBaseFileName(const std::string& name);
std::string ModelAnimFileName(const std::string& name, const std::string& anim);
} // namespace yf

int32_t LoadModelBaseFromPack(YFRenderObject* object, const std::string& name);
int32_t LoadModelBaseFromFile(YFRenderObject* object, const std::string& name);
int32_t LoadModelAnimFromPack(YFRenderObject* object, const std::string& name, const std::string& anim);
int32_t LoadModelAnimFromFile(YFRenderObject* object, const std::string& name, const std::string& anim);

// A new render object from its base file and the files of the animations ("base" skipped), each
// from the pack or else the loose folder: 1 with the object in out, -1 with out untouched. The
// object is neither restored nor listed in the reference manager.
int32_t LoadRenderObject(std::unique_ptr<YFRenderObject>& out, const std::string& name,
                         std::vector<std::string> anims);
// The steps both LoadRenderObject and the reference manager take: base, then animations.
int32_t ReadRenderObjectFiles(YFRenderObject* object, const std::string& name,
                              const std::vector<std::string>& anims);
