/*
 * Moves a matrix track to and from the archive and looks up its matrix for a frame, clamping the
 * number at both ends.
 */
#include "engine/model/render_model_anim_src.h"

#include "engine/model/vertex_array.h"

int32_t YFRenderModelAnimSrc::Serialize(YFBinaryArchive& archive) {
    archive.SerializeTag("YFRENDERMODELANIMSRC");
    archive.SerializeString(&m_name, kArchiveMaxString);
    int32_t count = static_cast<int32_t>(m_matrices.size());
    SerializeListCount(archive, &count, "animation matrices");
    if (archive.IsStoring()) {
        for (yf::math::Matrix& m : m_matrices)
            archive.SerializeMatrix(m.Data());
    } else {
        // Loading appends, so the track must start empty; YFRenderModel::Serialize reads each
        // record into a new object.
        for (int32_t i = 0; i < count; ++i) {
            yf::math::Matrix m;
            archive.SerializeMatrix(m.Data());
            m_matrices.push_back(m);
        }
    }
    return 1;
}

yf::math::Matrix YFRenderModelAnimSrc::GetFrameMatrix(int32_t frame) const {
    if (m_matrices.empty())
        return yf::math::MatrixIdentity();
    // With 5 matrices last is 4: frame 9 gives index 4, frame -2 gives index 0.
    const int32_t last = static_cast<int32_t>(m_matrices.size()) - 1;
    if (frame < 0)
        frame = 0;
    return m_matrices[static_cast<size_t>(frame < last ? frame : last)];
}
