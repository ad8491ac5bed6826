#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/lit_vertex.h"
#include "platform/math/vector.h"
#include "world/effects/effect_object.h"

class YFVertexArray;

// The strip of a world-map route: a flat, translucent band along the straight line from one point
// toward the other, a start piece, a middle pattern repeated once per 15 units and an end piece,
// all cut from "stmap_route.pic", pulsing in brightness every two seconds. Its render object is
// built in memory and its triangles rewritten every frame. Main thread only.
class YFQmWorldMapRoute : public YFEffectObject {
public:
    YFQmWorldMapRoute();
    // Unloads the strip's render object.
    ~YFQmWorldMapRoute() override;

    // Builds the strip from the start point toward the end point at that time; no result (a strip
    // whose objects cannot be made draws nothing).
    void Build(float time, const yf::math::Vector3& start, const yf::math::Vector3& end);
    // Rewrites the geometry with the game time: 1.
    int32_t Update() override;
    // Rewrites the triangle list for time t; nothing when the render object is gone.
    void BuildGeometry(float t);

    // The strip's shape: what Build derives from the two points.
    struct Shape {
        yf::math::Vector3 start;
        yf::math::Vector3 direction;
        yf::math::Vector3 side;
        float length = 1.0f;
        int32_t segments = 1;
    };
    // The shape between two points; equal points are taken 10 units apart on every axis.
    static Shape MakeShape(const yf::math::Vector3& start, const yf::math::Vector3& end);
    // The alpha of the pulse at game time t: 127 up to 255 and back every two seconds.
    static uint32_t PulseAlpha(float t);
    // Appends the 2n + 4 triangles of the shape (three vertices each) and their centres.
    static void WriteTriangles(const Shape& shape, uint32_t colour, std::vector<yf::LitVertex>* vertices,
                               std::vector<yf::math::Vector3>* centres);

    float m_fStartTime = 0.0f;
    std::string m_strName;
    YFVertexArray* m_pVertexArray = nullptr; // inside the render object, which the references own
    yf::math::Vector3 m_vStart;
    yf::math::Vector3 m_vEnd;
    yf::math::Vector3 m_vDirection;
    yf::math::Vector3 m_vSide;
    float m_fLength = 1.0f;
    int32_t m_nSegments = 1;
    int32_t m_nUnused = 0;

private:
    void UnloadRenderObject();
};
