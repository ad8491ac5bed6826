#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/model/lit_vertex.h"
#include "engine/scene/scene_node.h"
#include "platform/math/matrix.h"
#include "world/effects/particle_params.h"

// One particle, in the space of its effect's node.
class YFParticle {
public:
    YFParticle() = default;
    YFParticle(const YFParticle&) = delete;
    YFParticle& operator=(const YFParticle&) = delete;
    virtual ~YFParticle() = default;

    yf::math::Vector3 m_vPosition;
    yf::math::Vector3 m_vVelocity; // units per second
    float m_fSize = 0.0f;          // half the width of the drawn square
    float m_fBrightness = 1.0f;    // the alpha of the square
    float m_fBirthTime = 0.0f;     // motion time of the emission
    uint8_t m_nParamIndex = 0;     // which parameter record moves it
};

// A source of particles drawn through one render object of its own. Dead particles leave a null
// entry that the next update removes. Main thread only.
class YFParticleEmitter {
public:
    YFParticleEmitter() = default;
    YFParticleEmitter(const YFParticleEmitter&) = delete;
    YFParticleEmitter& operator=(const YFParticleEmitter&) = delete;
    virtual ~YFParticleEmitter() = default;

    // The node that carries the particle render object.
    virtual YFSceneNode* GetRenderObject() = 0;
    // Appends a particle; null is ignored.
    virtual void AddParticle(std::unique_ptr<YFParticle> particle);
    virtual double GetTime() const = 0;
    // Emits, moves and ages the particles up to time t (seconds of motion time).
    virtual void Update(double t) = 0;
    // Rewrites the render object's squares for the effect node's world matrix.
    virtual void FillVertices(const yf::math::Matrix& world) = 0;
    // The drawing order of the live particles in view space, farthest first.
    virtual void SortByDepth(const yf::math::Matrix& view, const yf::math::Matrix& world);

    int32_t CountLiveParticles() const;

    std::vector<std::unique_ptr<YFParticle>> m_particles;
    std::vector<std::pair<int32_t, float>> m_depthOrder; // (index into m_particles, view depth)
};

// Emits particles from a circle by the emission record, moves them under velocity, gravity and an
// attractor, grows, fades and colours them over their lifetime, and draws them as camera-facing
// textured squares through a render object "linear-<number>" of the reference category "effect",
// whose room (700 squares) is rewritten every frame.
class YFLinearEmitter : public YFParticleEmitter {
public:
    // Live particles above this count are not made (they still count as emitted), so that a
    // parameter text cannot ask for more memory than a scene can hold.
    static constexpr int32_t kMaxLiveParticles = 20000;

    YFLinearEmitter() = default;
    // Deletes the node and unlists the render object.
    ~YFLinearEmitter() override;

    YFSceneNode* GetRenderObject() override { return m_pNode.get(); }
    double GetTime() const override { return m_dLastTime; }
    void Update(double t) override;
    void FillVertices(const yf::math::Matrix& world) override;

    // Start time and running number; names the emitter and builds its render object.
    virtual void Init(double start, int32_t number);
    // Makes the node when there is none and (re)builds and lists the render object.
    virtual void BuildRenderObject();

    // Emits the particles due at time t.
    void EmitParticles(double t);
    // One particle's square and its six indices: 1, or -1 when the room is too small.
    int32_t WriteParticleQuad(const YFParticle& particle, const yf::math::Vector3& right,
                              const yf::math::Vector3& down, yf::LitVertex* vertices, int32_t first,
                              int32_t vertexRoom, int32_t* vertexCount, uint16_t* indices, int32_t indexRoom,
                              int32_t* indexCount) const;
    // How many particles are due by time t in all (before the total caps it); never negative.
    int32_t DueCount(double t) const;

    std::unique_ptr<YFSceneNode> m_pNode;
    std::string m_strName; // "linear-<number>", also the render object's name
    bool m_bBuilt = false;
    float m_fStartTime = 0.0f;
    double m_dLastTime = 0.0;
    int32_t m_nNumber = 0;
    std::string m_strTexturePath = "face";
    std::string m_strTextureFile = "face_tam.pic";
    int32_t m_nMaxParticles = 700; // squares the render object has room for
    int32_t m_nBlendType = kParticleBlendAdd;
    int32_t m_nEmitted = 0;
    YFParticleEmitParams m_emit;
    YFParticleParams m_params[3]; // only the first moves particles

private:
    void TearDownRenderObject();
    // Moves and ages one particle by dt; false when it died.
    bool StepParticle(YFParticle& particle, double t, float dt);
};

// The process-wide running number of the next started emitter (from 1).
int32_t TakeEmitterNumber();
