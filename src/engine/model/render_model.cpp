/*
 * Handles a tree of models, with most operations running on a node's own data and then recursing
 * into its children. Serialize moves one node, and the child and mesh lists inside it call back
 * into Serialize for their elements; the archive's options decide whether those lists are merged
 * or replaced and which animations are kept. Restore must follow loading before device resources
 * exist, and it also settles m_hasTranslucentMesh. GetFrameMatrix then answers from the animation
 * sources first and the matrix map second.
 */
#include "engine/model/render_model.h"

namespace {

int32_t StoreModelList(YFRenderModelList& list, YFBinaryArchive& archive) {
    int32_t count = static_cast<int32_t>(list.size());
    archive.SerializeInt(&count);
    for (auto& model : list)
        model->Serialize(archive);
    return 1;
}

} // namespace

int32_t ReplaceModelList(YFRenderModelList& list, YFBinaryArchive& archive) {
    if (archive.IsStoring())
        return StoreModelList(list, archive);
    list.clear();
    int32_t count = 0;
    SerializeListCount(archive, &count, "models");
    for (int32_t i = 0; i < count; ++i) {
        auto model = std::make_unique<YFRenderModel>();
        model->Serialize(archive);
        list.push_back(std::move(model));
    }
    return 1;
}

int32_t MergeModelList(YFRenderModelList& list, YFBinaryArchive& archive) {
    if (archive.IsStoring())
        return StoreModelList(list, archive);
    int32_t count = 0;
    SerializeListCount(archive, &count, "models");
    for (int32_t i = 0; i < count; ++i) {
        // Position alone pairs the models; names are not compared. With 3 models held and 1 in the
        // file, model 0 is read again and models 1 and 2 stay untouched.
        if (static_cast<size_t>(i) < list.size()) {
            list[static_cast<size_t>(i)]->Serialize(archive);
        } else {
            auto model = std::make_unique<YFRenderModel>();
            YFRenderModel& added = *model;
            list.push_back(std::move(model));
            added.Serialize(archive);
        }
    }
    return 1;
}

void YFRenderModel::Release() {
    for (auto& mesh : m_meshes)
        mesh->Release();
    for (auto& child : m_children)
        child->Release();
}

void YFRenderModel::Restore() {
    for (auto& mesh : m_meshes)
        mesh->Restore();
    // Worked out only after the meshes are restored, since YFRenderMesh::Restore may change
    // m_textureAlpha. It covers this node's own meshes; each child computes its own flag.
    m_hasTranslucentMesh = false;
    for (auto& mesh : m_meshes)
        if (mesh->m_translucent || mesh->m_textureAlpha)
            m_hasTranslucentMesh = true;
    for (auto& child : m_children)
        child->Restore();
}

// The calls below fix the record's layout: tag, name, texture folder, animation sources, children,
// meshes, matrices, point. Loading and storing must keep the same order, or later fields are read
// out of step.
int32_t YFRenderModel::Serialize(YFBinaryArchive& archive) {
    const YFAnimLoadOptions options = YFAnimLoadOptions::From(archive);
    archive.SerializeTag("YFRENDERMODEL");
    archive.SerializeString(&m_name, kArchiveMaxString);
    archive.SerializeString(&m_textureFolder, kArchiveMaxString);

    int32_t count = m_animSources.GetCount();
    if (archive.IsStoring()) {
        archive.SerializeInt(&count);
        for (int32_t i = 0; i < count; ++i) {
            std::string name = m_animSources.GetNameAt(i);
            archive.SerializeString(&name, kArchiveMaxString);
            m_animSources.GetAt(i)->Serialize(archive);
        }
    } else {
        // Selective loading reads all sources into a temporary list, then moves over the targets
        // this model does not hold yet.
        YFNamedObjectList<YFRenderModelAnimSrc> fileSources;
        YFNamedObjectList<YFRenderModelAnimSrc>& into = options.select ? fileSources : m_animSources;
        if (!options.select)
            m_animSources.Clear();
        SerializeListCount(archive, &count, "animation sources");
        for (int32_t i = 0; i < count; ++i) {
            std::string name;
            archive.SerializeString(&name, kArchiveMaxString);
            auto source = std::make_unique<YFRenderModelAnimSrc>();
            source->Serialize(archive);
            into.Add(source.release(), name);
        }
        if (options.select) {
            for (const std::string& target : options.targets) {
                if (m_animSources.Find(target))
                    continue;
                if (YFRenderModelAnimSrc* source = fileSources.Find(target)) {
                    fileSources.Remove(source);
                    m_animSources.Add(source, target);
                }
            }
        }
    }

    // The option matters only when loading; both branches store the same count and records.
    if (options.merge) {
        MergeModelList(m_children, archive);
        MergeMeshList(m_meshes, archive);
    } else {
        ReplaceModelList(m_children, archive);
        ReplaceMeshList(m_meshes, archive);
    }

    if (archive.IsStoring()) {
        count = m_matrices.GetCount();
        archive.SerializeInt(&count);
        for (const auto& [name, item] : m_matrices.Entries()) {
            // Storing works on copies because the map's entries are const here, while the archive
            // calls take modifiable objects.
            std::string key = name;
            YFMatrixItem copy = item;
            archive.SerializeString(&key, kArchiveMaxString);
            copy.Serialize(archive);
        }
    } else {
        YFMatrixMap fileMatrices;
        YFMatrixMap& into = options.select ? fileMatrices : m_matrices;
        if (!options.select)
            m_matrices.Clear();
        SerializeListCount(archive, &count, "matrices");
        for (int32_t i = 0; i < count; ++i) {
            std::string name;
            YFMatrixItem item;
            archive.SerializeString(&name, kArchiveMaxString);
            item.Serialize(archive);
            into.Set(name, item);
        }
        // Unlike the sources above, a target's matrix is set even if the model already has one
        // under that name. Targets absent from the file are passed over.
        if (options.select) {
            for (const std::string& target : options.targets) {
                YFMatrixItem item;
                if (fileMatrices.Get(target, item))
                    m_matrices.Set(target, item);
            }
        }
    }

    archive.SerializeVector3(&m_storedPoint.x);
    // The flags depend on m_name, so they follow its reading. When a held model is read again,
    // flags set from its earlier name remain, because parsing only adds.
    if (archive.IsLoading())
        ParseNameFlags();
    return 1;
}

void YFRenderModel::RemoveAnimation(const std::string& name) {
    if (YFRenderModelAnimSrc* source = m_animSources.Find(name)) {
        // Unlinked first, then deleted, so the list is never left with a dangling pointer.
        m_animSources.Remove(source);
        delete source;
    }
    m_matrices.Erase(name);
    for (auto& mesh : m_meshes)
        mesh->RemoveAnimation(name);
    for (auto& child : m_children)
        child->RemoveAnimation(name);
}

bool YFRenderModel::GetFrameMatrix(const std::string& anim, int32_t frame, yf::math::Matrix* out) const {
    // A source that exists settles the matter, even without matrices: its GetFrameMatrix then
    // gives the identity and the result is true. The map is consulted only when there is no
    // source, and its matrix is the same for all frames.
    if (const YFRenderModelAnimSrc* source = m_animSources.Find(anim)) {
        *out = source->GetFrameMatrix(frame);
        return true;
    }
    YFMatrixItem item;
    if (m_matrices.Get(anim, item) || m_matrices.Get("base", item) || m_matrices.Get("default", item)) {
        *out = item.m_matrix;
        return true;
    }
    return false;
}
