/*
 * Finds the longest track of an animation by walking the model tree: a source of 30 matrices, a
 * mesh animation of 45 frames and a child's 20 give 45.
 */
#include <algorithm>

#include "engine/model/render_model.h"
#include "engine/model/vertex_array.h"

int32_t YFRenderModel::GetFrameCount(const std::string& anim) const {
    int32_t n = 0;
    if (const YFRenderModelAnimSrc* source = m_animSources.Find(anim))
        n = static_cast<int32_t>(source->m_matrices.size());
    for (const auto& mesh : m_meshes)
        if (const YFVertexArrayAnim* frames = mesh->m_vertexAnims.Find(anim))
            n = std::max(n, static_cast<int32_t>(frames->m_frames.size()));
    for (const auto& child : m_children)
        n = std::max(n, child->GetFrameCount(anim));
    return n;
}
