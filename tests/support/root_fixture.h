#pragma once
// The engine root on a recording device: a framework interface of its own, a fixed-step clock,
// a game folder in a temporary directory, a reference manager of its own, and the device hooks
// driven in the order the view drives them.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/model/primitive_mesh.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/root/engine.h"
#include "game_folder.h"
#include "io/game_path.h"
#include "io/pack_manager.h"
#include "picture_files.h"
#include "platform/gfx/recording_device.h"
#include "platform/window/clock.h"
#include "runtime/d3d_app_interface.h"
#include "runtime/input_device.h"

namespace roottest {

namespace gfx = yf::gfx;
namespace math = yf::math;

// What the view's framework tells the engine; the test sets every answer.
class FakeFramework : public YFD3DAppInterface {
public:
    FakeFramework() {
        params.backBufferWidth = 800;
        params.backBufferHeight = 600;
        params.backBufferFormat = gfx::Format::X8R8G8B8;
        desc.format = gfx::Format::X8R8G8B8;
        desc.width = 800;
        desc.height = 600;
    }
    // Takes the sizes and the format a device was made with, as the application does once it has
    // its device.
    void TakeDevice(const gfx::PresentParameters& p) {
        params = p;
        desc.width = p.backBufferWidth;
        desc.height = p.backBufferHeight;
        desc.format = p.backBufferFormat;
    }
    const gfx::PresentParameters* GetPresentParameters() const override {
        return hasSizes ? &params : nullptr;
    }
    const gfx::SurfaceDesc* GetBackBufferDesc() const override { return hasSizes ? &desc : nullptr; }
    const gfx::Caps* GetDeviceCaps() const override { return &caps; }
    void GetFrameStats(std::string& out) const override { out = "stats"; }
    void GetDeviceStats(std::string& out) const override { out = "device"; }
    float GetFPS() const override { return fps; }
    bool IsStatsVisible() const override { return statsVisible; }
    bool IsAppForeground() const override { return foreground; }

    gfx::PresentParameters params;
    gfx::SurfaceDesc desc;
    gfx::Caps caps;
    float fps = 59.94f;
    bool statsVisible = false;
    bool foreground = true;
    bool hasSizes = true;
};

// A float render state as the device holds it.
inline float RenderStateFloat(const gfx::Device& device, gfx::RenderState state) {
    const uint32_t bits = device.GetRenderState(state);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

using yf::test::SolidPic;

// A render object of one box, built in code.
inline std::unique_ptr<YFRenderObject> BoxObject(const std::string& name, const std::string& modelName,
                                                 uint32_t color, const math::Vector3& at) {
    auto model = std::make_unique<YFRenderModel>();
    model->m_name = modelName;
    model->ParseNameFlags();
    model->m_matrices.Set("base", YFMatrixItem(math::MatrixIdentity()));
    model->m_meshes.push_back(yf::BuildBox(4.0f, 4.0f, 4.0f, color).MakeMesh());
    auto object = std::make_unique<YFRenderObject>();
    object->m_name = name;
    object->m_animNames.emplace_back("base");
    object->m_models.push_back(std::move(model));
    object->m_worldMatrix.m_matrix = math::MatrixTranslation(at.x, at.y, at.z);
    return object;
}

class EngineRootTest : public ::testing::Test {
protected:
    void SetUp() override {
        yf::platform::SetClock(&m_clock);
        SetD3DAppInterface(&m_framework);
        gfx::RecordingOptions options;
        options.captureGeometry = true;
        m_device = std::make_unique<gfx::RecordingDevice>(gfx::RecordingDevice::DefaultParameters(), options);
        Set3DEngine(std::make_unique<YF3DEngine>());
        m_engine = Get3DEngine();
    }

    void TearDown() override {
        if (m_engine)
            DropEngine();
        SetD3DAppInterface(nullptr);
        GetInputDevice().ClearEvents();
        yf::platform::SetClock(nullptr);
    }

    // The device comes: the hooks of the first paint, in the view's order.
    void Start() {
        m_engine->m_pDevice = m_device.get();
        m_engine->InitDeviceObjects();
        m_engine->RestoreDeviceObjects();
        m_engine->OnScreenSizeChanged();
        m_engine->OneTimeSceneInit();
        m_started = true;
    }

    // Takes the engine root away as the shut-down does: its device objects first when it started.
    void DropEngine() {
        if (m_started) {
            m_engine->InvalidateDeviceObjects();
            m_engine->DeleteDeviceObjects();
            m_engine->m_pDevice = nullptr;
            m_engine->FinalCleanup();
            m_started = false;
        }
        Delete3DEngine();
        m_engine = nullptr;
    }

    // One frame step as the frame step runs it; the log then holds this frame's calls only.
    int32_t Frame(uint32_t ms = 20) {
        m_clock.Advance(static_cast<uint64_t>(ms) * 1000);
        m_engine->UpdateClocks();
        m_engine->FrameMove();
        m_device->ClearLog();
        const int32_t hr = m_engine->Render();
        m_engine->MarkFrameStart();
        return hr;
    }

    // A picture in data\pic.pak under folder\name.
    void WritePicturePack(const yf::test::GameFolder::Members& members) {
        m_dir.WritePack("data/pic.pak", members);
    }

    // Places an object in the scene (the engine owns it).
    YFRenderObject* Place(std::unique_ptr<YFRenderObject> object) {
        YFRenderObject* raw = object.release();
        raw->Restore();
        EXPECT_NE(m_engine->m_placedObjects.Register(raw, raw->m_name), 0);
        return raw;
    }

    yf::platform::FixedStepClock m_clock{1, yf::platform::FixedStepClock::Mode::PerFrame, 5000000};
    yf::test::GameFolder m_dir; // the game root while the test runs
    yf::ScopedReferenceManager m_refs;
    FakeFramework m_framework;
    std::unique_ptr<gfx::RecordingDevice> m_device;
    YF3DEngine* m_engine = nullptr;
    bool m_started = false;
};

} // namespace roottest
