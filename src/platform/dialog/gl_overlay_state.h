#pragma once
// Platform-internal: brings the fixed-function GL state to what Dear ImGui's OpenGL2 renderer
// expects (no buffer objects bound, texture unit 0 only, no fog, alpha test, lighting or texture
// matrix) and puts back everything the 3D device had when it goes out of scope.

namespace yf::platform::detail {

class GlOverlayState {
public:
    GlOverlayState();
    ~GlOverlayState();
    GlOverlayState(const GlOverlayState&) = delete;
    GlOverlayState& operator=(const GlOverlayState&) = delete;

private:
    int m_arrayBuffer = 0;
    int m_elementBuffer = 0;
    int m_activeTexture = 0;
    int m_clientActiveTexture = 0;
    int m_matrixMode = 0;
};

} // namespace yf::platform::detail
