/*
 * Simulates a set of particles and draws them as camera-facing squares in one indexed mesh. Init
 * names the emitter by its number and builds the render object; Update then removes dead slots,
 * emits what is due and moves each particle by the time since the last step. SortByDepth records
 * particle indices from far to near, and FillVertices follows that list to write vertices and
 * indices into the mesh's buffers. Those indices fit only the particle list they were made from,
 * so sorting has to come after the last Update and before filling. Positions stay in the node's
 * local space throughout.
 */
#include "world/effects/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "base/random.h"
#include "engine/camera/camera.h"
#include "engine/model/render_mesh.h"
#include "engine/model/render_model.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/model/vertex_array.h"
#include "engine/render/sin_table.h"
#include "engine/scene/scene_node.h"
#include "engine/scene_services.h"
#include "io/text_format.h"
#include "runtime/run_log.h"

using yf::math::Matrix;
using yf::math::Vector3;

namespace {

constexpr const char* kBaseAnim = "base";
// 16-bit indices name at most this many vertices.
constexpr int32_t kMaxIndexedVertices = 65536;

// Starts at 1 because the destructor takes 0 to mean that the emitter was not started.
int32_t s_nextEmitterNumber = 1;

YFRenderObjectReferenceManager& References() {
    return YFRenderObjectReferenceManager::Instance();
}

// The blend type takes effect through the model's name, from which ParseNameFlags reads the render
// flags. Values other than kParticleBlendMul and kParticleBlendAlpha share the default name.
const char* ModelNameFor(int32_t blend) {
    switch (blend) {
    case kParticleBlendMul:
        return "ptcl_linear_yf_gb_pd_fy";
    case kParticleBlendAlpha:
        return "ptcl_linear_yf_pd_fy";
    default:
        return "ptcl_linear_yf_gw_pd_fy";
    }
}

// A float that fits a 64-bit integer once truncated.
int64_t TruncClamped(double v, double limit) {
    // NaN is the one value unequal to itself; it is caught here because clamp would let it through
    // to the cast.
    if (!(v == v))
        return 0;
    // Clamping comes before the cast, since converting a double outside the integer's range is
    // undefined.
    return static_cast<int64_t>(std::trunc(std::clamp(v, -limit, limit)));
}

// The colour of a particle of that age: the whole value when both colours are equal, else the
// three channels interpolated in whole milliseconds (top byte 0).
uint32_t ParticleColor(const YFParticleParams& p, float age) {
    if (p.m_startColor == p.m_endColor)
        return p.m_startColor;
    if (age > p.m_fLifetime)
        return 0;
    const int64_t a = TruncClamped(static_cast<double>(age) * 1000.0, 1e15);
    const int64_t l = TruncClamped(static_cast<double>(p.m_fLifetime) * 1000.0, 1e15);
    // Below one millisecond of lifetime there is nothing to interpolate over: the end colour.
    if (l <= 0)
        return p.m_endColor & 0x00FFFFFFu;
    uint32_t rgb = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int64_t s = (p.m_startColor >> shift) & 0xFF;
        const int64_t e = (p.m_endColor >> shift) & 0xFF;
        // The product is formed before the division to keep the fraction: from 200 to 100 at 500
        // of 2000 ms, the channel is 200 + (-100 * 500) / 2000 = 175.
        const int64_t c = s + (e - s) * a / l;
        rgb |= (static_cast<uint32_t>(c) & 0xFFu) << shift;
    }
    return rgb;
}

// A point on a circle of radius 0.7071 about the texture's middle (0.5, 0.5), which is the circle
// through its four corners. An angle of 45 degrees gives about (1, 1), and -45 degrees about (0,
// 1).
Vector3 TextureCorner(float phi) {
    return Vector3(0.70709997f * TableSin(phi) + 0.5f, 0.70709997f * TableCos(phi) + 0.5f, 0.0f);
}

// The screen's right and down directions for a camera looking along `look`.
void ScreenAxes(const Vector3& look, Vector3& right, Vector3& down) {
    // Only the direction of `look` counts, not its length, as both angles come from atan2. For a
    // vertical look, atan2(0, 0) is 0, so the yaw is a quarter turn and right is still defined.
    const float yaw = 1.5707963f - std::atan2(look.z, look.x);
    right = yf::math::TransformCoord(Vector3(1.0f, 0.0f, 0.0f), yf::math::MatrixRotationY(yaw));
    const float pitch = -std::atan2(look.y, std::sqrt(look.x * look.x + look.z * look.z));
    down = yf::math::TransformCoord(Vector3(0.0f, -1.0f, 0.0f),
                                    yf::math::MatrixRotationYawPitchRoll(yaw, pitch, 0.0f));
}

} // namespace

int32_t TakeEmitterNumber() {
    return s_nextEmitterNumber++;
}

void YFParticleEmitParams::InitParticle(YFParticle& particle, int32_t k) const {
    const Vector3& dir = m_vCircleDir;
    // Turns the local z axis onto m_vCircleDir, so that the circle, drawn in the local xy plane,
    // stands at right angles to that direction.
    const Matrix m = yf::math::MatrixRotationYawPitchRoll(
        1.570796f - std::atan2(dir.z, dir.x), -std::atan2(dir.y, std::sqrt(dir.x * dir.x + dir.z * dir.z)),
        0.0f);
    // With a radius of 5 and a ratio of 0.2, a draw of 0 gives 4, a draw of 0.5 gives 5, and a
    // draw of 1 gives 6.
    const float r = ((yf::RandomUnitFloat() - 0.5f) * 2.0f * m_fRadiusRandomRatio + 1.0f) * m_fCircleRadius;
    // Aligned particles take evenly spaced places by their running number: with 8 divisions, k = 3
    // stands at 135 degrees and k = 8 is back at the start. Without divisions the angle is random,
    // which also avoids dividing by zero.
    const float alpha = m_bAlignOnCircle && m_nCircleDivisions > 0
                            ? 6.283184f / static_cast<float>(m_nCircleDivisions) * static_cast<float>(k)
                            : yf::RandomUnitFloat() * 6.283184f;
    const Vector3 s = yf::math::TransformCoord(Vector3(std::sin(alpha), std::cos(alpha), 0.0f), m);
    particle.m_vPosition = m_vBasePos + s * r;
    // Each axis gets its own draw, so the scatter fills a cube of half-width m_fPosRandom, not a
    // ball.
    if (m_fPosRandom > 0.0f) {
        particle.m_vPosition.x += (2.0f * yf::RandomUnitFloat() - 1.0f) * m_fPosRandom;
        particle.m_vPosition.y += (2.0f * yf::RandomUnitFloat() - 1.0f) * m_fPosRandom;
        particle.m_vPosition.z += (2.0f * yf::RandomUnitFloat() - 1.0f) * m_fPosRandom;
    }
    particle.m_vVelocity = m_vBaseVelocity;
    if (m_fVelocityRandom > 0.0f) {
        particle.m_vVelocity.x += (2.0f * yf::RandomUnitFloat() - 1.0f) * m_fVelocityRandom;
        particle.m_vVelocity.y += (2.0f * yf::RandomUnitFloat() - 1.0f) * m_fVelocityRandom;
        particle.m_vVelocity.z += (2.0f * yf::RandomUnitFloat() - 1.0f) * m_fVelocityRandom;
    }
    particle.m_vVelocity += s * m_fRadialSpeed;
    if (m_fTangentialSpeed != 0.0f) {
        // A quarter turn further along the circle is the tangent at the particle's place, in the
        // same plane as the radial direction s.
        const float beta = alpha + 1.570796f;
        const Vector3 t = yf::math::TransformCoord(Vector3(std::sin(beta), std::cos(beta), 0.0f), m);
        particle.m_vVelocity += t * m_fTangentialSpeed;
    }
}

void YFParticleEmitter::AddParticle(std::unique_ptr<YFParticle> particle) {
    if (particle)
        m_particles.push_back(std::move(particle));
}

void YFParticleEmitter::SortByDepth(const Matrix& view, const Matrix& world) {
    m_depthOrder.clear();
    for (size_t i = 0; i < m_particles.size(); ++i) {
        if (!m_particles[i])
            continue;
        // World and then view space, so that z is the depth seen from the camera.
        const Vector3 p =
            yf::math::TransformCoord(yf::math::TransformCoord(m_particles[i]->m_vPosition, world), view);
        m_depthOrder.emplace_back(static_cast<int32_t>(i), p.z);
    }
    // Greatest depth first: the squares are translucent, so the nearer ones have to be blended
    // over the farther ones.
    std::sort(m_depthOrder.begin(), m_depthOrder.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
}

int32_t YFParticleEmitter::CountLiveParticles() const {
    // Particles that died in the latest step leave null slots until the next Update, so the size
    // of the list would count too many.
    return static_cast<int32_t>(
        std::count_if(m_particles.begin(), m_particles.end(), [](const auto& p) { return p != nullptr; }));
}

YFLinearEmitter::~YFLinearEmitter() {
    if (m_nNumber != 0)
        yf::WriteRunLog("particle end " + m_strName + " emitted " + std::to_string(m_nEmitted));
    // The node holds a plain pointer to the render object, so it goes before the object is torn
    // down.
    m_pNode.reset();
    TearDownRenderObject();
}

void YFLinearEmitter::TearDownRenderObject() {
    if (!m_bBuilt)
        return;
    YFRenderObjectReferenceManager& refs = References();
    // Takes back the one reference set in BuildRenderObject, after which AdjustObject can drop the
    // object. m_bBuilt keeps this from running twice for one build.
    refs.SetRefCount(refs.GetEffectCategory(), m_strName, kBaseAnim, 0);
    refs.AdjustObject(m_strName);
    m_bBuilt = false;
}

// The fields for texture, blend type and particle limit must be filled before this call, as the
// mesh is built from them here. The number makes the name under which the object is listed, such
// as "linear-7", so two live emitters must not share one.
void YFLinearEmitter::Init(double start, int32_t number) {
    m_fStartTime = static_cast<float>(start);
    m_dLastTime = start;
    m_nNumber = number;
    FormatText(m_strName, 100, "linear-%ld", static_cast<long>(number));
    BuildRenderObject();
    yf::WriteRunLog("particle start " + m_strName + " total " + std::to_string(m_emit.m_nTotalParticles));
}

void YFLinearEmitter::BuildRenderObject() {
    if (!m_pNode)
        m_pNode = std::make_unique<YFSceneNode>();
    TearDownRenderObject();

    auto frame = std::make_unique<YFVertexArray>();
    frame->m_indexed = true;
    // Each particle needs 4 vertices and 6 two-byte indices. The cap is 65536 / 4 = 16384
    // particles, whose last vertex is number 65535, the highest a 16-bit index can name.
    const int32_t room = std::clamp(m_nMaxParticles, 0, kMaxIndexedVertices / 4);
    try {
        frame->m_vertexData.assign(static_cast<size_t>(room) * 4 * yf::kLitVertexSize, 0);
        frame->m_indexData.assign(static_cast<size_t>(room) * 6 * 2, 0);
    } catch (const std::bad_alloc&) {
        // Without room the emitter draws nothing; the simulation goes on.
        frame->m_vertexData.clear();
        frame->m_indexData.clear();
    }
    auto anim = std::make_unique<YFVertexArrayAnim>();
    anim->m_frames.push_back(std::move(frame));

    auto mesh = std::make_unique<YFRenderMesh>();
    mesh->m_textureFolder = m_strTexturePath;
    mesh->m_textureName = m_strTextureFile;
    mesh->m_translucent = true;
    mesh->m_wrapTexture = false;
    mesh->m_buildDeviceBuffers = false; // rewritten every frame, drawn from memory
    mesh->m_useVertexAnim = true;
    mesh->m_vertexAnims.Add(anim.release(), kBaseAnim);

    auto model = std::make_unique<YFRenderModel>();
    model->m_name = ModelNameFor(m_nBlendType);
    model->ParseNameFlags();
    model->m_matrices.Set(kBaseAnim, YFMatrixItem(yf::math::MatrixIdentity()));
    model->m_meshes.push_back(std::move(mesh));
    model->m_hasTranslucentMesh = true;

    auto object = std::make_unique<YFRenderObject>();
    object->m_name = m_strName;
    object->m_models.push_back(std::move(model));
    // Kept for the node, because the manager takes the object over in Add below.
    YFRenderObject* built = object.get();
    const YFSceneServices* scene = GetSceneServices();
    if (scene && scene->AreDeviceObjectsReady())
        built->Restore();
    YFRenderObjectReferenceManager& refs = References();
    refs.GetObjects().Add(object.release(), m_strName);
    m_bBuilt = true;
    refs.SetRefCount(refs.GetEffectCategory(), m_strName, kBaseAnim, 1);

    m_pNode->m_pRenderObject = built;
    m_pNode->m_strAnimName = kBaseAnim;
    m_pNode->m_nFrame = 0;
}

int32_t YFLinearEmitter::DueCount(double t) const {
    const int32_t total = m_emit.m_nTotalParticles;
    // In single precision, as the emission times were tuned.
    const auto d = static_cast<float>(t - m_fStartTime);
    double due = 0.0;
    switch (m_emit.m_nTimingType) {
    case YFParticleEmitParams::kOneShot:
        due = total;
        break;
    // The first burst is due at the start itself. With an interval of 0.5 and 3 per burst, 1.2
    // seconds give (2 + 1) * 3 = 9.
    case YFParticleEmitParams::kInterval:
        // An interval of 0 (or none at all) leaves no time between bursts: everything is due.
        if (!(m_emit.m_fEmitInterval > 0.0f))
            due = total;
        else
            due = (static_cast<double>(std::trunc(d / m_emit.m_fEmitInterval)) + 1.0) * m_emit.m_nPerInterval;
        break;
    case YFParticleEmitParams::kTimeRatio:
        // At 20 per second, 0.25 seconds give 5; nothing is due until the first 0.05 seconds have
        // passed.
        due = std::trunc(d * static_cast<float>(m_emit.m_nPerSecond));
        break;
    default:
        break;
    }
    if (!(due > 0.0))
        return 0;
    // Capped before the cast, since a long run or a tiny interval can exceed the 32-bit range.
    return static_cast<int32_t>(std::min(due, 2147483647.0));
}

void YFLinearEmitter::EmitParticles(double t) {
    const int32_t b = m_nEmitted;
    const int32_t c = m_emit.m_nTotalParticles;
    if (b >= c)
        return;
    const int32_t due = DueCount(t);
    // Limited by what is left of the total: with 8 of 10 emitted and 15 due, n is 2. A due count
    // at or below the emitted one gives 0, never a negative number.
    const int32_t n = due > b ? std::min(due - b, c - b) : 0;
    int32_t live = static_cast<int32_t>(m_particles.size());
    for (int32_t i = 0; i < n && live < kMaxLiveParticles; ++i, ++live) {
        auto particle = std::make_unique<YFParticle>();
        // Particles are born at the time of the step and not at their exact due moment, so the
        // step length sets how finely births are spread.
        particle->m_fBirthTime = static_cast<float>(t);
        m_emit.InitParticle(*particle, b + i);
        AddParticle(std::move(particle));
    }
    // Counts all n even when the live limit ended the loop early. Those particles are skipped for
    // good and not made up later, and the emitter still reaches its total.
    m_nEmitted = b + n;
}

bool YFLinearEmitter::StepParticle(YFParticle& particle, double t, float dt) {
    // There are three parameter sets; an index beyond them falls back to the first.
    YFParticleParams& p = m_params[particle.m_nParamIndex < 3 ? particle.m_nParamIndex : 0];
    // Moves with the velocity from before this step's acceleration, so gravity shows in the
    // position one step later.
    particle.m_vPosition += particle.m_vVelocity * dt;
    // The speed is taken before gravity and attraction. Scaling back to it afterwards lets those
    // forces turn the particle without making it faster or slower.
    const float s0 = p.m_bKeepSpeed ? yf::math::Length(particle.m_vVelocity) : 0.0f;
    particle.m_vVelocity += p.m_vGravity * dt;
    // A particle exactly on the attractor has no direction to it, and dividing by the zero length
    // would spoil its velocity.
    if (p.m_fAttraction != 0.0f && !(p.m_vAttractorPos == particle.m_vPosition)) {
        Vector3 a = p.m_vAttractorPos - particle.m_vPosition;
        a *= p.m_fAttraction / yf::math::Length(a);
        particle.m_vVelocity += a * dt;
        p.m_vAttractorPos += p.m_vAttractorVelocity * dt;
    }
    if (p.m_bKeepSpeed) {
        // A velocity that came to nothing has no direction to keep: it stays still.
        const float s1 = yf::math::Length(particle.m_vVelocity);
        if (s1 > 0.0f)
            particle.m_vVelocity *= s0 / s1;
    }
    const float age = static_cast<float>(t - particle.m_fBirthTime);
    if (age > p.m_fLifetime)
        return false;
    if (p.m_fLifetime > 0.0f) {
        // Linear in age: from size 1 to 3 over 2 seconds, an age of 0.5 gives 1 + 0.5 * 2 / 2 =
        // 1.5.
        particle.m_fSize = p.m_fStartSize + age * (p.m_fEndSize - p.m_fStartSize) / p.m_fLifetime;
        particle.m_fBrightness =
            p.m_fStartBrightness + age * (p.m_fEndBrightness - p.m_fStartBrightness) / p.m_fLifetime;
    } else {
        // A particle without lifetime lives through the step of its birth only, as born.
        particle.m_fSize = p.m_fStartSize;
        particle.m_fBrightness = p.m_fStartBrightness;
    }
    return true;
}

void YFLinearEmitter::Update(double t) {
    // Clearing the null slots first lets EmitParticles take the list's size as the live count and
    // lets the loop below dereference each entry.
    m_particles.erase(std::remove(m_particles.begin(), m_particles.end(), nullptr), m_particles.end());
    EmitParticles(t);
    const auto dt = static_cast<float>(t - m_dLastTime);
    // Includes the particles just emitted: they have age 0 but already move by the full dt.
    for (auto& particle : m_particles)
        if (!StepParticle(*particle, t, dt))
            particle.reset();
    m_dLastTime = t;
}

int32_t YFLinearEmitter::WriteParticleQuad(const YFParticle& particle, const Vector3& right,
                                           const Vector3& down, yf::LitVertex* vertices, int32_t first,
                                           int32_t vertexRoom, int32_t* vertexCount, uint16_t* indices,
                                           int32_t indexRoom, int32_t* indexCount) const {
    // Refuses before writing anything, so a square is written whole or not at all.
    if (vertexRoom < 4 || indexRoom < 6 || first + 4 > kMaxIndexedVertices)
        return -1;
    const YFSceneServices* scene = GetSceneServices();
    const double now = scene ? scene->GetMotionTime() : m_dLastTime;
    const auto age = static_cast<float>(now - particle.m_fBirthTime);
    const YFParticleParams& p = m_params[particle.m_nParamIndex < 3 ? particle.m_nParamIndex : 0];

    // Only the low byte of the brightness in 255ths reaches the alpha.
    const auto alpha =
        static_cast<uint32_t>(TruncClamped(static_cast<double>(particle.m_fBrightness) * 255.0, 1e9));
    const uint32_t color = ParticleColor(p, age) | (alpha << 24);
    // The size is half the side: a size of 0.5 makes a square one unit wide.
    const Vector3 rs = right * particle.m_fSize;
    const Vector3 ds = down * particle.m_fSize;
    const float theta =
        p.m_fAngularSpeed == 0.0f ? p.m_fStartAngle : p.m_fStartAngle + age * p.m_fAngularSpeed;

    const Vector3 corners[4] = {particle.m_vPosition - rs - ds, particle.m_vPosition + rs - ds,
                                particle.m_vPosition - rs + ds, particle.m_vPosition + rs + ds};
    // One angle per corner, in the order of `corners`. Adding theta to all four turns the texture
    // inside the square while the square itself stays upright on the screen.
    const float angles[4] = {theta - 0.7853975f, theta + 0.7853975f, theta - 2.3561925f, theta + 2.3561925f};
    for (int k = 0; k < 4; ++k) {
        yf::LitVertex& v = vertices[k];
        v.x = corners[k].x;
        v.y = corners[k].y;
        v.z = corners[k].z;
        v.nx = 0.0f;
        v.ny = 0.0f;
        v.nz = 1.0f;
        v.diffuse = color;
        const Vector3 uv = TextureCorner(angles[k]);
        v.u = uv.x;
        v.v = uv.y;
    }
    const auto f = static_cast<uint16_t>(first);
    // Two triangles sharing the edge between corners 1 and 2. With first = 8 the indices are 8,
    // 10, 9 and 10, 11, 9.
    const uint16_t order[6] = {0, 2, 1, 2, 3, 1};
    for (int k = 0; k < 6; ++k)
        indices[k] = static_cast<uint16_t>(f + order[k]);
    *vertexCount = 4;
    *indexCount = 6;
    return 1;
}

void YFLinearEmitter::FillVertices(const Matrix& world) {
    YFRenderObject* object = References().FindObject(m_strName);
    if (!object || object->m_models.empty() || !object->m_models[0])
        return;
    YFRenderModel& model = *object->m_models[0];
    if (model.m_meshes.empty() || !model.m_meshes[0])
        return;
    YFRenderMesh& mesh = *model.m_meshes[0];
    YFVertexArrayAnim* anim = mesh.m_vertexAnims.GetAt(0);
    if (!anim || anim->m_frames.empty() || !anim->m_frames[0])
        return;
    YFVertexArray& frame = *anim->m_frames[0];
    if (frame.m_vertexData.empty() || frame.m_indexData.empty())
        return;
    // Without a camera there is no screen to face: the frame keeps what it had.
    const YFSceneServices* scene = GetSceneServices();
    const YFCamera* camera = scene ? scene->GetCurrentCamera() : nullptr;
    if (!camera)
        return;

    const int32_t vertexRoom = static_cast<int32_t>(frame.m_vertexData.size() / yf::kLitVertexSize);
    const int32_t indexRoom = static_cast<int32_t>(frame.m_indexData.size() / 2);
    Vector3 look = camera->m_vDirection;
    // The vertices are in local space, so the camera's direction is brought there too; otherwise a
    // turned node would turn its squares away from the screen. If `world` has no inverse, the
    // world direction is used as it is.
    Matrix inverse;
    if (yf::math::MatrixInverse(world, inverse))
        look = yf::math::TransformNormal(look, inverse);
    Vector3 right, down;
    ScreenAxes(look, right, down);

    auto* vertices = reinterpret_cast<yf::LitVertex*>(frame.m_vertexData.data());
    auto* indices = reinterpret_cast<uint16_t*>(frame.m_indexData.data());
    int32_t v = 0, x = 0;
    for (const auto& [index, depth] : m_depthOrder) {
        // Skips particles behind the camera, and entries whose slot has been emptied or no longer
        // exists since the sort.
        if (depth < 0.0f || index < 0 || static_cast<size_t>(index) >= m_particles.size() ||
            !m_particles[static_cast<size_t>(index)])
            continue;
        int32_t nv = 0, nx = 0;
        // When the room runs out, the rest is left out; as the list runs from far to near, these
        // are the nearest particles.
        if (WriteParticleQuad(*m_particles[static_cast<size_t>(index)], right, down, vertices + v, v,
                              vertexRoom - v, &nv, indices + x, indexRoom - x, &nx) < 0)
            break;
        v += nv;
        x += nx;
    }
    // The buffers keep their full size, and the lengths tell how much of them is in use. Three
    // squares give 12 vertices, 18 indices and 6 triangles.
    frame.m_vertexDataLength = v * yf::kLitVertexSize;
    frame.m_indexDataLength = x * 2;
    mesh.m_triangleCount = x / 3;

    if (m_pNode) {
        m_pNode->m_pRenderObject = object;
        m_pNode->m_strAnimName = kBaseAnim;
        m_pNode->m_nFrame = 0;
        // Hides the node in a frame without squares, and shows it again once there are some.
        m_pNode->m_bVisible = mesh.m_triangleCount != 0;
    }
}
