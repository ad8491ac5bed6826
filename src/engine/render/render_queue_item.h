#pragma once
#include <cstdint>

class YFRenderModel;
class YFRenderMesh;
class YFVertexArray;
struct YFRenderEntry;

// One draw item of the scene renderer's queues.
struct YFRenderQueueItem {
    static constexpr int32_t kModel = 1;    // a whole model, or the opaque triangles of one mesh
    static constexpr int32_t kTriangle = 2; // one translucent triangle

    int32_t m_nKind = kModel;
    YFRenderModel* m_pModel = nullptr;
    YFRenderEntry* m_pEntry = nullptr;       // world matrix, animation and frame
    YFVertexArray* m_pVertexArray = nullptr; // triangles and opaque subsets: the array drawn from
    YFRenderMesh* m_pMesh = nullptr;         // triangles and opaque subsets: that array's mesh
    int32_t m_nTriangle = 0;                 // triangles: index in the array
    float m_fDepth = 0.0f;                   // view-space z (entry's, or the triangle centre's)
};
