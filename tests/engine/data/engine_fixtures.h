#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/model/primitive_mesh.h"
#include "engine/model/render_object.h"
#include "game_folder.h"
#include "io/file_streams.h"
#include "picture_files.h"
#include "record_bytes.h"

namespace yf::test {

// Reads a record into the object; with an animation name, as the loader of that animation's
// file does (select and merge mode). Throws the archive's YFFileException.
inline int32_t LoadObject(const std::vector<uint8_t>& bytes, YFRenderObject& object,
                          const std::string& anim = "") {
    MemoryFile in = MemoryFile::ForReading(bytes);
    YFFileInputStream stream(in.Get());
    YFBinaryArchive archive(stream);
    if (!anim.empty()) {
        archive.SetOption("is_select_anim_mode", "true");
        archive.SetOption("is_add_anim_mode", "true");
        archive.AddOptionItem("target_anims", anim);
    }
    return object.Serialize(archive);
}

inline math::Matrix Translation(float x, float y, float z) {
    return math::MatrixTranslation(x, y, z);
}

// A small object in the shape the model files have: a body with a textured box and a child arm.
// The base file (anim empty) lists "base"; an animation file lists the animation, gives the arm
// a matrix track and the body's mesh a two-frame vertex animation.
inline std::unique_ptr<YFRenderObject> SampleObject(const std::string& name, const std::string& anim = "",
                                                    const std::string& texture = "skin.pic") {
    auto object = std::make_unique<YFRenderObject>();
    object->m_name = name;
    object->m_secondText = "second";
    object->m_animNames.emplace_back(anim.empty() ? std::string("base") : anim);

    auto body = std::make_unique<YFRenderModel>();
    body->m_name = "body_yf_pd_fy";
    body->m_textureFolder = "chara";
    body->m_matrices.Set("base", YFMatrixItem(Translation(0, 5, 0)));
    body->m_storedPoint = math::Vector3(1, 2, 3);
    std::unique_ptr<YFRenderMesh> mesh = BuildBox(2, 4, 1, 0xFF808080u).MakeMesh();
    mesh->m_textureName = texture;
    mesh->m_storedValue = 7;
    if (!anim.empty()) {
        auto frames = std::make_unique<YFVertexArrayAnim>();
        for (int i = 0; i < 2; ++i)
            frames->m_frames.push_back(std::move(
                BuildBox(2.0f + static_cast<float>(i), 4, 1, 0xFF808080u).MakeMesh()->m_pVertexArray));
        mesh->m_vertexAnims.Add(frames.release(), anim);
    }
    body->m_meshes.push_back(std::move(mesh));

    auto arm = std::make_unique<YFRenderModel>();
    arm->m_name = "MDL_arm_yf_pa-Hand_fy";
    arm->m_matrices.Set("base", YFMatrixItem(Translation(1, 0, 0)));
    arm->m_meshes.push_back(BuildCylinder(0.5f, 3, 6, 0xFFFF0000u).MakeMesh());
    if (!anim.empty()) {
        auto source = std::make_unique<YFRenderModelAnimSrc>();
        source->m_name = anim;
        for (int f = 0; f < 3; ++f)
            source->m_matrices.push_back(Translation(1, static_cast<float>(f), 0));
        arm->m_animSources.Add(source.release(), anim);
        arm->m_matrices.Set(anim, YFMatrixItem(Translation(9, 9, 9)));
    }
    body->m_children.push_back(std::move(arm));
    object->m_models.push_back(std::move(body));
    return object;
}

} // namespace yf::test

namespace yf::test {

// The files of a model as datakit writes them: the base file and one file per animation, named
// as the loaders look them up.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>>
ModelFiles(const std::string& name, const std::vector<std::string>& anims,
           const std::string& secondText = "second") {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    auto base = SampleObject(name);
    base->m_secondText = secondText;
    files.emplace_back("testmodel" + name + "_base.dat", StoreRecord(*base));
    for (const std::string& anim : anims) {
        auto file = SampleObject(name, anim);
        file->m_secondText = secondText;
        files.emplace_back("testmodel" + name + "_" + anim + ".dat", StoreRecord(*file));
    }
    return files;
}

// Writes model files as loose files below data/dat.
inline void WriteLoose(const GameFolder& folder,
                       const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
    for (const auto& [name, bytes] : files)
        folder.Write("data/dat/" + name, bytes);
}

} // namespace yf::test
