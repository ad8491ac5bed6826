#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "base/engine_object.h"
#include "base/object_registry.h"
#include "engine/anim/game_data.h"
#include "engine/camera/camera_advancer.h"
#include "engine/render/frame_timer.h"
#include "engine/scene_services.h"
#include "gui/sprites/sprite_manager.h"
#include "gui/window_services.h"
#include "platform/math/matrix.h"
#include "runtime/stopwatch.h"
#include "runtime/timeline.h"
#include "world/characters/character_registry.h"
#include "world/world_services.h"

namespace yf::gfx {
class Device;
}
class YFBGSky;
class YFCamera;
class YFD3DAppInterface;
class YFEffectObject;
class YFFixedBackground;
class YFGuiWindow;
class YFHeightMap;
class YFLandscape;
class YFMessageManager;
class YFMoviePlayer;
class YFRenderObject;
class YFSceneNode;
class YFSceneRenderer;

// Fog parameters; the colour also clears the back buffer every frame.
struct YFFogSettings {
    int32_t m_bEnabled = 1;
    uint32_t m_dwColor = 0;   // ARGB
    float m_fStart = 10.0f;   // linear fog start distance
    float m_fEnd = 300.0f;    // linear fog end distance
    float m_fDensity = 1.0f;  // exponential modes
    int32_t m_bVertexFog = 0; // vertex fog, else table (pixel) fog
    int32_t m_nMode = 3;      // 1 exp, 2 exp2, 3 linear
    int32_t m_bRangeFog = 0;  // range-based vertex fog
};

// The engine's clocks. The motion clock drives animations, characters, cameras and effects; the
// game clock drives windows, messages and waits. Both advance once per frame by the averaged
// frame time (UpdateClocks), never by the wall clock.
class YF3DEngineBase : public YFSceneServices {
public:
    YF3DEngineBase();
    ~YF3DEngineBase() override;
    YF3DEngineBase(const YF3DEngineBase&) = delete;
    YF3DEngineBase& operator=(const YF3DEngineBase&) = delete;

    double GetMotionTime() const override;
    double GetGameTime() const override;
    void ExtendTimeJump(float seconds) override;
    virtual uint32_t GetFrameStartTime() const;
    virtual void MarkFrameStart();
    virtual void UpdateClocks();
    virtual void PauseMotionClock();
    virtual void PauseGameClock();
    virtual void ResumeMotionClock();
    virtual void ResumeGameClock();

    // Device hooks, driven by the view's device framework (results 0).
    virtual int32_t OneTimeSceneInit() = 0;
    virtual int32_t InitDeviceObjects() = 0;
    virtual int32_t RestoreDeviceObjects() = 0;
    virtual int32_t FrameMove() = 0;
    virtual int32_t Render() = 0;
    virtual int32_t InvalidateDeviceObjects() = 0;
    virtual int32_t DeleteDeviceObjects() = 0;
    virtual int32_t FinalCleanup() = 0;
    virtual int32_t OnScreenSizeChanged() = 0;

    yf::gfx::Device* m_pDevice = nullptr; // not owned; null until InitDeviceObjects
    YFStopwatch m_motionClock;
    YFStopwatch m_gameClock;
    YFFrameTimer m_frameTimer;
    float m_fMotionTimeScale = 1.0f;
    float m_fGameTimeScale = 1.0f;
    uint32_t m_dwFrameStartTime = 0; // milliseconds; taken after every present
    bool m_bSpeedUpEnabled = true;   // a held Ctrl key doubles the motion clock's advance
    float m_fTimeJump = 0.0f;        // seconds both clocks jump at the next UpdateClocks
};

// The single root of the 3D engine, reached through Get3DEngine(). It owns the scene's objects
// (cameras, placed objects, sky, fixed background, scene renderer, game data) and draws one frame
// in a fixed order of passes. Main thread only.
class YF3DEngine : public YF3DEngineBase, public YFWorldServices, public YFWindowServices {
public:
    YF3DEngine();
    ~YF3DEngine() override;

    int32_t OneTimeSceneInit() override;
    int32_t InitDeviceObjects() override;
    int32_t RestoreDeviceObjects() override;
    int32_t FrameMove() override;
    int32_t Render() override;
    int32_t InvalidateDeviceObjects() override;
    int32_t DeleteDeviceObjects() override;
    int32_t FinalCleanup() override;
    int32_t OnScreenSizeChanged() override;

    // False without a framework interface, else whether the program is in front.
    bool IsAppActive() const;
    // Sets the device's fog states from m_fog (nothing without a device); the distances move out
    // by the current camera's equal-scale distance.
    void ApplyFogStates();
    // The animation game data: the pack member "cfgmodel.dat" of data\cfg.pak, else the loose
    // file data\dat\cfgmodel.dat. 1 or -1.
    int32_t LoadGameData();

    // ---- Cameras ----
    // 1; -8 name taken; -3 out of memory; -1 the registry refused it.
    int32_t CreateCamera(const std::string& name);
    // 1, or -6 when no camera has the name.
    int32_t SetCurrentCamera(const std::string& name);
    // 1; -6 no camera of that name; -1 when it has no object. The current-camera id stays as it
    // is, so deleting the current camera leaves none current until another is set.
    int32_t DeleteCamera(const std::string& name);
    YFCamera* GetCamera(const std::string& name) const;
    // Null when the current id names no camera: before the scene set-up, after the clean-up, and
    // after the current camera was deleted. Every reader goes on without one.
    YFCamera* GetCurrentCamera() const override;

    // ---- Sky and lens flare (angles of SetBGSky in degrees, of SetLenzFlareAngles in radians) ----
    int32_t SetBGSky(const std::string& folder, const std::string& file, float firstAngle, float secondAngle,
                     float repeatCount);
    void HideBGSky();
    void SetSkyVisible(bool visible);
    int32_t SetBGLenzFlare(const std::string& folder, const std::string& file);
    void SetLenzFlareAngles(float yaw, float pitch);
    void HideBGLenzFlare();
    void DrawSky();
    void DrawLensFlare();

    // ---- Map, grid and fixed background ----
    // The landscape's map load and its result; -1 without a landscape.
    int32_t LoadMap(const std::string& name);
    void EnableGrid(bool visible);
    void CreateGrid();
    void SetBGFixedPicture(const std::string& name, const std::string& folder);
    void HideBGFixedPicture();

    // ---- Developer tools: model sets and tool objects (defined in src/tools/model_set_ops.cpp) ----
    // The model set (animation object) as a render object in the reference manager's list: 1, or
    // -1 when the set is not in the game data or does not load.
    int32_t LoadModelSet(const std::string& name);
    // Writes the loaded set with every animation it holds to data\dat\testmodel<name>.dat.
    int32_t SaveModelSet(const std::string& name);
    // Imports the set's base and animations from their XSI scene files (no reader: nothing loads).
    void ImportModelSetXsi(const std::string& name);
    // Writes the base file and one file per animation from the XSI scenes: 1, or -1.
    int32_t ConvertModelSetXsiToDat(const std::string& name);
    // No reader of XSI scene files exists: E_FAIL (kToolFail) at once, nothing read or changed.
    int32_t ImportXsiModel(const std::string& object, const std::string& entry, const std::string& secondName,
                           const std::string& file, int32_t baseFlag, int32_t reserved);
    int32_t ImportXsiObject(const std::string& path, const std::string& name, float scale);
    // Deletes the tool object at the index of m_placedObjects: 0, or E_FAIL for a bad index.
    int32_t DeleteToolObject(int32_t index);
    // Writes the tool object registered under "map" to data\dat\testmap_<name>.dat: 1, or -1.
    int32_t SaveToolMap();

    // Hands a node to the scene renderer's traversal of this frame (visible); nothing without one.
    void QueueSceneNode(YFSceneNode* node, const yf::math::Matrix& matrix) override;

    // ---- What the parts below reach through their service interfaces ----
    YFTimeline& GetTimeline() override;
    const yf::math::Matrix& GetViewMatrix() const override;
    bool AreDeviceObjectsReady() const override;
    YFHeightMap* GetHeightMap() const override;
    float GetShadowDirection() const override;
    YFObjectRegistry<YFEffectObject>& GetEffects() override;
    YFLandscape* GetLandscape() const override;
    YFMessageManager* GetMessageManager() const override;
    YFGuiWindow* GetDecoRoot() const override;
    YFSpriteManager& GetSprites() override;
    void SetMesSkipEnabled(bool enabled) override;

    // The screen size the sky and the lens flare draw at (the window manager's).
    void GetScreenSize(int32_t& w, int32_t& h) const;

    std::unique_ptr<YFFixedBackground> m_pFixedBackground;
    YFTimeline m_timeline;        // character and camera items, on the motion clock
    int32_t m_nDefaultFontId = 0; // "16dot"
    YFSpriteManager m_sprites;    // the 2D layer of every window
    std::unique_ptr<YFLandscape> m_pLandscape;
    YFMessageManager* m_pMessageManager = nullptr; // "mesmgr"; owned by the window manager
    bool m_bMesSkipEnabled = true;                 // Return and a held Ctrl skip message typing
    YFGuiWindow* m_pDecoRoot = nullptr;            // "decoroot"; owned by the window manager
    std::unique_ptr<YFMoviePlayer> m_pMoviePlayer;
    YFObjectRegistry<YFCamera> m_cameras;
    int32_t m_nCurrentCamera = 0;
    YFCameraAdvancer m_cameraAdvancer;
    // Every running effect; the render pass calls its hooks.
    YFObjectRegistry<YFEffectObject> m_effects;
    YFHeightMap* m_pHeightMap = nullptr;              // the loaded map's, refreshed every frame; not owned
    std::string m_strDebugText;                       // set by YFTest2DMessage
    YFObjectRegistry<YFRenderObject> m_placedObjects; // the tool objects (object tool)
    std::unique_ptr<YFSceneRenderer> m_pSceneRenderer;
    bool m_bViewAutoRotate = true; // the object tool's "視点の自動回転"; nothing reads it
    bool m_bModelAnimation = true;
    bool m_bDebugClear = false; // clear a second time with 0x0000FFFF every frame
    bool m_bAnimSync = false;
    bool m_bAnimSpeedAdjust = true;
    bool m_bSlowWhenInactive = false; // sleep 10 ms more per frame while in the background
    float m_fFieldOfView = 0.7853982f;
    yf::math::Matrix m_matView = yf::math::MatrixIdentity();
    yf::math::Matrix m_matProjection = yf::math::MatrixIdentity();
    YFGameData m_gameData;
    YFCharacterRegistry m_characters; // every character; the timeline's second listener
    YFFogSettings m_fog;
    std::unique_ptr<YFBGSky> m_pSky;
    int32_t m_nFpsTextSprite = 0; // the frame-rate text in m_sprites
    float m_fShadowDirection = -0.7853982f;
    bool m_bDeviceObjectsReady = false; // between InitDeviceObjects and DeleteDeviceObjects
    bool m_b3DReady = false;            // set at the end of OneTimeSceneInit

    // The placed objects' animation frame and the motion time it counts from.
    int32_t m_nFrameCounter = 0;
    float m_fCounterBaseTime = 0.0f;

private:
    void CreateFonts();
    void CreateFrameRateText();
    // The pointer events of this frame, front-most window first; true when Return asked to skip.
    bool DispatchInputEvents();
    void UpdateFrameRateText();
    void SetUpProjection(float aspect);
    void AdvanceFrameCounter(float t);
    void SubmitPlacedObjects();
    void SubmitCharacters(double t);
    // One hook of every effect, in registration order.
    void CallEffects(int32_t (YFEffectObject::*hook)());
    void Pace(float interval);

public:
    // The frame drawn last has just been presented.
    void NoteFramePresented();
};

// The engine root: null before the start-up creates it and after the run loop deletes it.
YF3DEngine* Get3DEngine();
// Makes a new engine root the current one (replacing any earlier one) and returns it.
YF3DEngine* Create3DEngine();
// Installs an engine root made elsewhere (a derived engine in tests); null deletes the current.
void Set3DEngine(std::unique_ptr<YF3DEngine> engine);
void Delete3DEngine();

// The view framework's interface, stored once by the start-up (not owned).
void SetD3DAppInterface(YFD3DAppInterface* framework);
YFD3DAppInterface* GetD3DAppInterface();
