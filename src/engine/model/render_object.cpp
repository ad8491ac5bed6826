/*
 * Ties the model trees of an object to its animation names, world matrix and height map. Serialize
 * reads them in record order under the archive's options, while Release and Restore pass straight
 * through to the top-level models.
 */
#include "engine/model/render_object.h"

#include "engine/model/height_map.h"

YFRenderObject::YFRenderObject() : m_worldMatrix(yf::math::MatrixIdentity()) {}

// Defined here, where height_map.h is included: the header only declares YFHeightMap, and
// unique_ptr needs the complete type to delete it.
YFRenderObject::~YFRenderObject() = default;

void YFRenderObject::Release() {
    for (auto& model : m_models)
        model->Release();
}

void YFRenderObject::Restore() {
    for (auto& model : m_models)
        model->Restore();
}

void YFRenderObject::RemoveAnimName(const std::string& name) {
    for (auto it = m_animNames.begin(); it != m_animNames.end(); ++it) {
        if (it->m_name == name) {
            m_animNames.erase(it);
            return;
        }
    }
}

int32_t SerializeHeightMapRef(YFBinaryArchive& archive, std::unique_ptr<YFHeightMap>* heightMap) {
    if (archive.IsFailed())
        return -1;
    if (archive.IsStoring())
        return archive.WriteObject(heightMap->get()) > 0 ? 1 : -1;
    // Loaded into a new object first, so a failed read does not touch *heightMap.
    auto loaded = std::make_unique<YFHeightMap>();
    bool isNull = false;
    if (archive.ReadObject(loaded.get(), &isNull) <= 0)
        return -1;
    if (isNull)
        heightMap->reset();
    else
        *heightMap = std::move(loaded);
    return 1;
}

int32_t YFRenderObject::Serialize(YFBinaryArchive& archive) {
    const YFAnimLoadOptions options = YFAnimLoadOptions::From(archive);
    if (archive.IsLoading())
        m_pHeightMap.reset();
    archive.SerializeTag("YFRENDOBJ2");
    archive.SerializeString(&m_name, kArchiveMaxString);
    archive.SerializeString(&m_secondText, kArchiveMaxString);

    int32_t count = static_cast<int32_t>(m_animNames.size());
    if (archive.IsStoring()) {
        archive.SerializeInt(&count);
        for (YFNameItem& item : m_animNames)
            item.Serialize(archive);
    } else {
        std::vector<YFNameItem> fileNames;
        std::vector<YFNameItem>& into = options.select ? fileNames : m_animNames;
        // Held names survive only when select and merge are both on. Select alone starts from an
        // empty list and takes just the targets found in the file.
        if (!options.select || !options.merge)
            m_animNames.clear();
        SerializeListCount(archive, &count, "animation names");
        for (int32_t i = 0; i < count; ++i) {
            YFNameItem item;
            item.Serialize(archive);
            into.push_back(std::move(item));
        }
        if (options.select) {
            // The second check keeps names unique: with "base" held and targets "run", "run", the
            // list becomes "base", "run", provided the file has "run".
            for (const std::string& target : options.targets)
                if (HasNameItem(fileNames, target) && !HasNameItem(m_animNames, target))
                    m_animNames.emplace_back(target);
        }
    }

    if (options.merge)
        MergeModelList(m_models, archive);
    else
        ReplaceModelList(m_models, archive);
    m_worldMatrix.Serialize(archive);
    SerializeHeightMapRef(archive, &m_pHeightMap);
    return 1;
}
