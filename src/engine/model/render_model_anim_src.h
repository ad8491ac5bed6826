#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "io/binary_archive.h"
#include "platform/math/matrix.h"

// The matrix track of one model for one animation: one local matrix per frame, frame 0 first.
// Record "YFRENDERMODELANIMSRC".
class YFRenderModelAnimSrc : public YFSerializable {
public:
    int32_t Serialize(YFBinaryArchive& archive) override;
    virtual void Spare() {}

    // The matrix of frame `frame`: the last one past the end, the identity without any.
    yf::math::Matrix GetFrameMatrix(int32_t frame) const;

    std::string m_name;
    std::vector<yf::math::Matrix> m_matrices;
};
