/*
 * Fixes the behaviour that other tests can lean on when they run against the recording device: it
 * keeps states and real resource memory, checks calls against them and logs what it was asked. A
 * test drives a RecordingDevice directly, or one made by RecordingSystem, then reads back return
 * codes, state getters and the log through Calls, Find and TotalCount. Order matters throughout:
 * draws belong between BeginScene and EndScene, Present outside them, and a lost device must pass
 * through NotReset before Reset succeeds. Resources and their device point at each other, so
 * destroying either side first is tested too.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/gfx/recording_device.h"
#include "platform/gfx/texture_loader.h"

using namespace yf::gfx;
using yf::math::Matrix;

namespace {

// Laid out to match kFvfScreenVertex: seven 4-byte members without padding, 28 bytes, which the
// draw test expects as the stride. Adding or widening a member breaks that match.
struct ScreenVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};

// Strips the log down to the kinds of call, so that a whole sequence can be compared at once and
// the arguments checked separately.
std::vector<Call> Kinds(const RecordingDevice& d) {
    std::vector<Call> out;
    for (const RecordedCall& c : d.Calls())
        out.push_back(c.call);
    return out;
}

// In strip order: top left, bottom left, top right, bottom right. Each vertex after the second
// closes a triangle with the two before it, so four vertices make two primitives.
const ScreenVertex kQuad[4] = {{0, 0, 0, 1, 0xFFFFFFFF, 0, 0},
                               {0, 10, 0, 1, 0xFFFFFFFF, 0, 1},
                               {10, 0, 0, 1, 0xFFFFFFFF, 1, 0},
                               {10, 10, 0, 1, 0xFFFFFFFF, 1, 1}};

} // namespace

TEST(RecordingDevice, StartsWithTheDefaultStates) {
    RecordingDevice d;
    EXPECT_EQ(d.GetRenderState(RenderState::ZEnable), kZTrue); // a depth buffer was asked for
    EXPECT_EQ(d.GetRenderState(RenderState::ZWriteEnable), 1u);
    EXPECT_EQ(d.GetRenderState(RenderState::Lighting), 1u);
    EXPECT_EQ(d.GetRenderState(RenderState::CullMode), kCullCcw);
    EXPECT_EQ(d.GetRenderState(RenderState::AlphaFunc), kCmpAlways);
    EXPECT_EQ(d.GetRenderState(RenderState::DiffuseMaterialSource), kMaterialSourceColor1);
    EXPECT_EQ(d.GetRenderState(RenderState::AmbientMaterialSource), kMaterialSourceMaterial);
    // Float states are held as the bits of the float in a 32-bit integer, so they must be
    // converted back before comparing; 1.0f is stored as 0x3F800000.
    EXPECT_EQ(BitsToFloat(d.GetRenderState(RenderState::FogEnd)), 1.0f);
    EXPECT_EQ(d.GetTextureStageState(0, TextureStageState::ColorOp), kTopModulate);
    // Only stage 0 takes part at first: a second texture has no effect until stage 1 is given an
    // operation.
    EXPECT_EQ(d.GetTextureStageState(1, TextureStageState::ColorOp), kTopDisable);
    EXPECT_EQ(d.GetTextureStageState(1, TextureStageState::TexCoordIndex), 1u);
    EXPECT_EQ(d.GetViewport().width, 800u);
    EXPECT_EQ(d.GetViewport().height, 600u);
    EXPECT_EQ(d.GetTransform(TransformType::View), yf::math::MatrixIdentity());
    // Construction itself leaves no entries, so the indices used by other tests count from their
    // own first call.
    EXPECT_TRUE(d.Calls().empty());
}

TEST(RecordingDevice, LogsCallsInOrderWithTheirValues) {
    RecordingDevice d;
    // Switched on before the draw, since the copied vertices are compared further down. The switch
    // itself does not appear in the log.
    d.SetCaptureGeometry(true);
    ASSERT_EQ(d.BeginScene(), kOk);
    d.Clear(0, nullptr, kClearTarget | kClearZBuffer, 0xFF102030, 1.0f, 0);
    d.SetRenderState(RenderState::Lighting, 0);
    d.SetRenderStateFloat(RenderState::FogStart, 10.0f);
    d.SetTextureStageState(0, TextureStageState::AddressU, kAddressClamp);
    d.SetTransform(TransformType::World, yf::math::MatrixTranslation(1, 2, 3));
    d.SetVertexFormat(kFvfScreenVertex);
    ASSERT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, kQuad, sizeof(ScreenVertex)), kOk);
    ASSERT_EQ(d.EndScene(), kOk);
    ASSERT_EQ(d.Present(), kOk);

    const std::vector<Call> expected = {Call::BeginScene,
                                        Call::Clear,
                                        Call::SetRenderState,
                                        Call::SetRenderState,
                                        Call::SetTextureStageState,
                                        Call::SetTransform,
                                        Call::SetVertexFormat,
                                        Call::DrawPrimitiveUP,
                                        Call::EndScene,
                                        Call::Present};
    EXPECT_EQ(Kinds(d), expected);
    // The meaning of a, b and c depends on the call. Clear keeps its colour in c; a render state
    // has its name in a and its value in b; a texture stage state has the stage in a and the value
    // in c.
    const auto& log = d.Calls();
    EXPECT_EQ(log[1].c, 0xFF102030u);
    EXPECT_EQ(log[2].a, static_cast<uint32_t>(RenderState::Lighting));
    EXPECT_EQ(log[2].b, 0u);
    EXPECT_EQ(BitsToFloat(log[3].b), 10.0f);
    EXPECT_EQ(log[4].a, 0u);
    EXPECT_EQ(log[4].c, kAddressClamp);
    ASSERT_NE(log[5].Matrix(), nullptr);
    // _42 is the y part of the translation (1, 2, 3), which proves that the matrix was logged by
    // value and not transposed.
    EXPECT_EQ(log[5].Matrix()->_42, 2.0f);
    const DrawInfo* draw = log[7].Draw();
    ASSERT_NE(draw, nullptr);
    EXPECT_EQ(draw->type, PrimitiveType::TriangleStrip);
    EXPECT_EQ(draw->primitiveCount, 2u);
    EXPECT_EQ(draw->fvf, kFvfScreenVertex);
    EXPECT_EQ(draw->stride, 28u);
    // A strip of 2 primitives uses 2 + 2 vertices, so 4 * 28 = 112 bytes are captured.
    ASSERT_EQ(log[7].vertices.size(), sizeof kQuad);
    EXPECT_EQ(std::memcmp(log[7].vertices.data(), kQuad, sizeof kQuad), 0);

    const std::string dump = d.Dump();
    EXPECT_NE(dump.find("SetRenderState(Lighting, 0)"), std::string::npos) << dump;
    // The log holds the bits of 10.0f, 0x41200000. The dump must know that FogStart is a float
    // state, or it would print 1092616192.
    EXPECT_NE(dump.find("SetRenderState(FogStart, 10)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("DrawPrimitiveUP(TriangleStrip, 2 primitives"), std::string::npos) << dump;
    EXPECT_EQ(d.TotalCount(Call::Present), 1u);
}

TEST(RecordingDevice, RefusesCallsOutOfPlaceAndLogsTheRefusal) {
    RecordingDevice d;
    d.SetVertexFormat(kFvfScreenVertex);
    // Refused because no scene is open, although the format and the data are valid.
    EXPECT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, kQuad, sizeof(ScreenVertex)), kInvalidCall);
    EXPECT_EQ(d.EndScene(), kInvalidCall);
    ASSERT_EQ(d.BeginScene(), kOk);
    EXPECT_EQ(d.BeginScene(), kInvalidCall);
    EXPECT_EQ(d.Present(), kInvalidCall); // inside a scene
    // The format needs 28 bytes per vertex; a stride of 12 would make vertices overlap.
    EXPECT_EQ(d.DrawPrimitiveUP(PrimitiveType::TriangleStrip, 2, kQuad, 12),
              kInvalidCall); // stride too short
    // Count, kMaxTextureStages and kMaxLights are each one past the last valid value, so these
    // calls test the exact boundary.
    EXPECT_EQ(d.SetRenderState(RenderState::Count, 1), kInvalidCall);
    EXPECT_EQ(d.SetTextureStageState(kMaxTextureStages, TextureStageState::ColorOp, 1), kInvalidCall);
    EXPECT_EQ(d.SetLight(kMaxLights, Light()), kInvalidCall);
    EXPECT_EQ(d.SetVertexFormat(0), kInvalidCall);
    // 900 is wider than the default back buffer of 800.
    EXPECT_EQ(d.SetViewport(Viewport{0, 0, 900, 600, 0, 1}), kInvalidCall);
    const auto draws = d.Find(Call::DrawPrimitiveUP);
    // Refused draws are logged as well, with their result: the one outside the scene and the one
    // with the short stride.
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0]->result, kInvalidCall);
    EXPECT_NE(ToString(*draws[0]).find("= 0x8876086C"), std::string::npos);
}

TEST(RecordingDevice, LostAndNotResetStates) {
    RecordingDevice d;
    // Moved away from its default of 1, and a texture bound below, so that the reset has something
    // visible to undo.
    d.SetRenderState(RenderState::Lighting, 0);
    std::unique_ptr<Texture> texture;
    ASSERT_EQ(d.CreateTexture(4, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, texture), kOk);
    d.SetTexture(0, texture.get());

    // The path back from a loss is Lost, NotReset, Reset, working. Present reports kDeviceLost in
    // both of the middle states, so only TestCooperativeLevel tells a caller when Reset is worth
    // trying.
    d.SetCooperativeLevel(CooperativeLevel::Lost);
    EXPECT_EQ(d.TestCooperativeLevel(), kDeviceLost);
    EXPECT_EQ(d.Present(), kDeviceLost);
    PresentParameters p = d.GetPresentParameters();
    EXPECT_EQ(d.Reset(p), kDeviceLost); // cannot be reset while lost
    EXPECT_EQ(d.ResetCount(), 0u);

    d.SetCooperativeLevel(CooperativeLevel::NotReset);
    EXPECT_EQ(d.TestCooperativeLevel(), kDeviceNotReset);
    EXPECT_EQ(d.Present(), kDeviceLost);
    ASSERT_EQ(d.Reset(p), kOk);
    EXPECT_EQ(d.ResetCount(), 1u);
    EXPECT_EQ(d.TestCooperativeLevel(), kOk);
    // A reset returns every state to its default and unbinds resources; managed ones survive.
    EXPECT_EQ(d.GetRenderState(RenderState::Lighting), 1u);
    EXPECT_EQ(d.GetTexture(0), nullptr);
    EXPECT_EQ(texture->GetDevice(), &d);

    // The injected failure is used up by one Reset; the next succeeds with the same parameters.
    d.FailNextReset(kOutOfVideoMemory);
    EXPECT_EQ(d.Reset(p), kOutOfVideoMemory);
    EXPECT_EQ(d.Reset(p), kOk);
    // ResetCount counts successes, while TotalCount counts attempts: one refused while lost, one
    // good, one made to fail and one good give 2 against 4.
    EXPECT_EQ(d.ResetCount(), 2u);
    EXPECT_EQ(d.TotalCount(Call::Reset), 4u);
}

TEST(RecordingDevice, ResetRefusedWhileDefaultPoolResourcesLiveAndResizesTheBackBuffer) {
    RecordingDevice d;
    std::unique_ptr<VertexBuffer> vb;
    // Room for ten vertices of 36 bytes. What matters is the Default pool: a live resource there
    // blocks Reset, whereas the managed texture in the test above did not.
    ASSERT_EQ(d.CreateVertexBuffer(360, kUsageWriteOnly, kFvfLitVertex, Pool::Default, vb), kOk);
    PresentParameters p = d.GetPresentParameters();
    p.backBufferWidth = 1024;
    p.backBufferHeight = 768;
    EXPECT_EQ(d.Reset(p), kInvalidCall);
    // Releasing the buffer is the only change before the same parameters are accepted.
    vb.reset();
    ASSERT_EQ(d.Reset(p), kOk);
    EXPECT_EQ(d.GetBackBuffer()->Width(), 1024u);
    // The viewport follows the new size by itself; otherwise drawing would stay limited to the old
    // 800 x 600.
    EXPECT_EQ(d.GetViewport().height, 768u);
}

TEST(RecordingDevice, TexturesAndSurfacesAreRealMemory) {
    RecordingDevice d;
    std::unique_ptr<Texture> t;
    ASSERT_EQ(d.CreateTexture(3, 2, 1, 0, Format::A4R4G4B4, Pool::Managed, t), kOk);
    SurfaceDesc desc;
    ASSERT_EQ(t->GetLevelDesc(0, desc), kOk);
    EXPECT_EQ(desc.format, Format::A4R4G4B4);
    EXPECT_EQ(desc.width, 3u);
    // One level was asked for, so level 0 is the only valid one.
    EXPECT_EQ(t->GetLevelDesc(1, desc), kInvalidCall);

    // Compared with "greater than" after the write, so the size of the step is left open; what
    // counts is that a change can be noticed.
    const uint64_t version = t->Version();
    LockedRect lr;
    ASSERT_EQ(t->LockRect(0, lr), kOk);
    // Three texels of 2 bytes make 6 bytes, rounded up to 8. A row is therefore four 16-bit
    // elements long and row 1 starts at element 4.
    EXPECT_EQ(lr.pitch, 8);                          // rows padded to 4 bytes
    EXPECT_EQ(t->LockRect(0, lr), kInvalidCall);     // already locked
    static_cast<uint16_t*>(lr.bits)[4 + 2] = 0xF00F; // row 1, column 2
    ASSERT_EQ(t->UnlockRect(0), kOk);
    EXPECT_EQ(t->UnlockRect(0), kInvalidCall);
    EXPECT_GT(t->Version(), version);

    // Right and bottom are exclusive, so this covers the single texel at column 2, row 1. The
    // returned pointer starts at that texel and not at the start of the level.
    const Rect part{2, 1, 3, 2};
    ASSERT_EQ(t->LockRect(0, lr, &part, kLockReadOnly), kOk);
    EXPECT_EQ(*static_cast<uint16_t*>(lr.bits), 0xF00F);
    const uint64_t afterWrite = t->Version();
    t->UnlockRect(0);
    EXPECT_EQ(t->Version(), afterWrite); // a read-only lock changes nothing
    // A right edge of 4 exceeds the width of 3.
    const Rect outside{2, 1, 4, 2};
    EXPECT_EQ(t->LockRect(0, lr, &outside), kInvalidCall);

    // t still owns the first texture here. A failed creation must leave the pointer empty, so a
    // caller cannot go on using the old texture by mistake.
    EXPECT_EQ(d.CreateTexture(0, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, t), kInvalidCall);
    EXPECT_EQ(t, nullptr);
    // A depth format cannot be a texture here; the code says "not available" and not "invalid
    // call", which lets a caller try another format.
    EXPECT_EQ(d.CreateTexture(4, 4, 1, 0, Format::D16, Pool::Managed, t), kNotAvailable);
}

TEST(RecordingDevice, UnsupportedTextureFormatsAndTheLoaderFallback) {
    RecordingOptions options;
    // Imitates an adapter that can only make 32-bit textures.
    options.textureFormats = {Format::A8R8G8B8, Format::X8R8G8B8};
    RecordingDevice d(RecordingDevice::DefaultParameters(), options);
    std::unique_ptr<Texture> t;
    EXPECT_EQ(d.CreateTexture(8, 8, 1, 0, Format::A4R4G4B4, Pool::Managed, t), kNotAvailable);
    // The free function, not the device's method refused just above. It picks a format the device
    // does offer and keeps the alpha channel if the requested one had it: A4R4G4B4 becomes
    // A8R8G8B8, R5G6B5 becomes X8R8G8B8.
    ASSERT_EQ(CreateTexture(d, 8, 8, 1, 0, Format::A4R4G4B4, Pool::Managed, t), kOk);
    EXPECT_EQ(t->GetFormat(), Format::A8R8G8B8);
    ASSERT_EQ(CreateTexture(d, 8, 8, 1, 0, Format::R5G6B5, Pool::Managed, t), kOk);
    EXPECT_EQ(t->GetFormat(), Format::X8R8G8B8);
}

TEST(RecordingDevice, BuffersDrawAndAreCheckedAgainstTheirContents) {
    RecordingDevice d;
    std::unique_ptr<VertexBuffer> vb;
    std::unique_ptr<IndexBuffer> ib;
    ASSERT_EQ(d.CreateVertexBuffer(4 * 36, kUsageWriteOnly, kFvfLitVertex, Pool::Managed, vb), kOk);
    ASSERT_EQ(d.CreateIndexBuffer(6 * 2, kUsageWriteOnly, Format::Index16, Pool::Managed, ib), kOk);
    void* data = nullptr;
    ASSERT_EQ(ib->Lock(0, 0, data), kOk);
    const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
    std::memcpy(data, indices, sizeof indices);
    // A buffer can be locked once at a time, so the second Lock fails until Unlock.
    EXPECT_EQ(ib->Lock(0, 0, data), kInvalidCall);
    ASSERT_EQ(ib->Unlock(), kOk);
    // Offset 100 plus size 100 ends at 200, past the 4 * 36 = 144 bytes of the buffer.
    EXPECT_EQ(vb->Lock(100, 100, data), kInvalidCall); // beyond the end

    d.BeginScene();
    d.SetVertexFormat(kFvfLitVertex);
    d.SetStreamSource(0, vb.get(), 36);
    d.SetIndices(ib.get(), 0);
    EXPECT_EQ(d.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 0, 2), kOk);
    // Starting at index 3, two triangles would read indices 3 to 8, but the buffer holds 0 to 5.
    EXPECT_EQ(d.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 3, 2),
              kInvalidCall);   // past the indices
    d.SetIndices(ib.get(), 1); // base vertex 1 makes index 3 name a fifth vertex
    EXPECT_EQ(d.DrawIndexedPrimitive(PrimitiveType::TriangleList, 0, 4, 0, 2), kInvalidCall);
    // Two strip primitives need four vertices: from vertex 0 they just fit, from vertex 1 they
    // would need a fifth.
    EXPECT_EQ(d.DrawPrimitive(PrimitiveType::TriangleStrip, 0, 2), kOk);
    EXPECT_EQ(d.DrawPrimitive(PrimitiveType::TriangleStrip, 1, 2), kInvalidCall);

    // Drawing from memory unbinds the stream source and the indices.
    const uint16_t badIndex[3] = {0, 1, 4};
    std::vector<uint8_t> vertices(4 * 36);
    // Index 4 is outside the four vertices declared, 0 to 3. Although the call is refused, both
    // bindings are gone afterwards, so code that goes back to buffers must bind them again.
    EXPECT_EQ(d.DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 1, badIndex, Format::Index16,
                                       vertices.data(), 36),
              kInvalidCall);
    EXPECT_EQ(d.State().streamSource, nullptr);
    EXPECT_EQ(d.State().indices, nullptr);
    EXPECT_EQ(d.DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2, indices, Format::Index16,
                                       vertices.data(), 36),
              kOk);
    d.EndScene();

    // Draws from memory are logged under their own kind, so three remain here. The second and
    // third were refused, yet the third still carries the base vertex it was tried with.
    const auto draws = d.Find(Call::DrawIndexedPrimitive);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0]->Draw()->vertexCount, 4u);
    EXPECT_EQ(draws[2]->Draw()->baseVertex, 1u);
}

TEST(RecordingDevice, ResourcesGoingOrOutlivingTheDevice) {
    // Declared outside the block so that it is destroyed after the device, the reverse of the
    // usual order.
    std::unique_ptr<Texture> survivor;
    {
        RecordingDevice d;
        std::unique_ptr<Texture> t;
        ASSERT_EQ(d.CreateTexture(2, 2, 1, 0, Format::A8R8G8B8, Pool::Managed, t), kOk);
        ASSERT_EQ(d.CreateTexture(2, 2, 1, 0, Format::A8R8G8B8, Pool::Managed, survivor), kOk);
        d.SetTexture(1, t.get());
        EXPECT_EQ(d.LiveResourceCount(), 2u);
        // Without this the stage would keep a dangling pointer to the freed texture.
        t.reset(); // released while bound: the stage forgets it
        EXPECT_EQ(d.GetTexture(1), nullptr);
        EXPECT_EQ(d.LiveResourceCount(), 1u);
        EXPECT_EQ(d.TotalCount(Call::ReleaseResource), 1u);
    }
    // The device went first: the texture is detached but keeps its memory.
    EXPECT_EQ(survivor->GetDevice(), nullptr);
    LockedRect lr;
    EXPECT_EQ(survivor->LockRect(0, lr), kOk);
    EXPECT_EQ(survivor->UnlockRect(0), kOk);
}

TEST(RecordingDevice, CopyRectsReachesTheBackBuffer) {
    RecordingDevice d;
    std::unique_ptr<Surface> picture;
    ASSERT_EQ(d.CreateImageSurface(800, 600, Format::X8R8G8B8, picture), kOk);
    LockedRect lr;
    ASSERT_EQ(picture->LockRect(lr), kOk);
    // Gives each pixel its own value: x stays below 4096, so it never runs into the bits of y, and
    // 599 << 12 still fits in the 24 colour bits. Rows are stepped in bytes because the pitch is a
    // byte count.
    for (uint32_t y = 0; y < 600; ++y)
        for (uint32_t x = 0; x < 800; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(lr.bits) + y * lr.pitch)[x] = (y << 12) | x;
    picture->UnlockRect();
    // A surface cannot be copied onto itself.
    EXPECT_EQ(d.CopyRects(picture.get(), nullptr, picture.get(), nullptr), kInvalidCall);
    ASSERT_EQ(d.CopyRects(picture.get(), nullptr, d.GetBackBuffer(), nullptr), kOk);

    Surface* back = d.GetBackBuffer();
    ASSERT_EQ(back->LockRect(lr, nullptr, kLockReadOnly), kOk);
    // Reads through lr by reference, so it is valid only until the UnlockRect below.
    auto at = [&](uint32_t x, uint32_t y) {
        return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(lr.bits) + y * lr.pitch)[x];
    };
    EXPECT_EQ(at(0, 0), 0u);
    // The last pixel proves that the copy reached the final row and column.
    EXPECT_EQ(at(799, 599), (599u << 12) | 799u);
    back->UnlockRect();

    std::unique_ptr<Surface> small;
    ASSERT_EQ(d.CreateImageSurface(4, 4, Format::R5G6B5, small), kOk);
    EXPECT_EQ(d.CopyRects(small.get(), nullptr, back, nullptr), kInvalidCall); // formats differ
}

TEST(RecordingDevice, CursorAndLogCapacity) {
    RecordingDevice d;
    std::unique_ptr<Surface> cursor;
    ASSERT_EQ(d.CreateImageSurface(32, 32, Format::A8R8G8B8, cursor), kOk);
    EXPECT_EQ(d.SetCursorProperties(40, 0, cursor.get()), kInvalidCall); // hot spot outside
    ASSERT_EQ(d.SetCursorProperties(3, 4, cursor.get()), kOk);
    EXPECT_EQ(d.CursorImage(), cursor.get());
    // ShowCursor returns the previous visibility, not the new one: the cursor was visible, then
    // hidden.
    EXPECT_TRUE(d.ShowCursor(false));
    EXPECT_FALSE(d.ShowCursor(true));
    // The device does not own the cursor surface and must forget it when it is released.
    cursor.reset();
    EXPECT_EQ(d.CursorImage(), nullptr);

    d.ClearLog();
    d.SetLogCapacity(3);
    for (int i = 0; i < 5; ++i)
        d.SetRenderState(RenderState::AlphaRef, static_cast<uint32_t>(i));
    // Of the values 0 to 4, the entries for 2, 3 and 4 remain. The total still counts the dropped
    // ones, so use it, not the log's length, for counting.
    ASSERT_EQ(d.Calls().size(), 3u);
    EXPECT_EQ(d.Calls().front().b, 2u); // the oldest went first
    EXPECT_EQ(d.TotalCount(Call::SetRenderState), 5u);
}

// A device paced like a display waits for the refresh at each frame it shows, and only then.
TEST(RecordingDevice, PresentWaitsForTheRefreshWhenGivenAWait) {
    // Declared before the device because the callback holds a reference to it.
    int waits = 0;
    RecordingOptions options;
    options.waitForRefresh = [&waits] { ++waits; };
    RecordingDevice d(RecordingDevice::DefaultParameters(), options);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(d.Present(), kOk);
    EXPECT_EQ(waits, 3);
    ASSERT_EQ(d.BeginScene(), kOk);
    EXPECT_EQ(d.Present(), kInvalidCall); // inside a scene nothing is shown
    ASSERT_EQ(d.EndScene(), kOk);
    d.SetCooperativeLevel(CooperativeLevel::Lost);
    EXPECT_EQ(d.Present(), kDeviceLost);
    EXPECT_EQ(waits, 3);
}

TEST(RecordingSystem, AdaptersModesAndFormatChecks) {
    RecordingSystem sys;
    ASSERT_EQ(sys.GetAdapterCount(), 1u);
    AdapterIdentifier id;
    ASSERT_EQ(sys.GetAdapterIdentifier(0, id), kOk);
    EXPECT_EQ(id.description, "Recording adapter");
    // Valid mode indices are therefore 0 to 5, and asking for 6 fails below.
    EXPECT_EQ(sys.GetAdapterModeCount(0), 6u);
    DisplayMode mode;
    ASSERT_EQ(sys.EnumAdapterModes(0, 4, mode), kOk);
    EXPECT_EQ(mode.width, 800u);
    EXPECT_EQ(mode.format, Format::R5G6B5);
    EXPECT_EQ(sys.EnumAdapterModes(0, 6, mode), kInvalidCall);
    ASSERT_EQ(sys.GetAdapterDisplayMode(0, mode), kOk);
    EXPECT_EQ(mode.format, Format::X8R8G8B8);

    Caps caps;
    ASSERT_EQ(sys.GetDeviceCaps(0, DeviceType::Hal, caps), kOk);
    EXPECT_TRUE(caps.caps2 & kCaps2CanRenderWindowed);
    EXPECT_TRUE(caps.textureCaps & kTextureCapsAlpha);
    EXPECT_EQ(sys.GetDeviceCaps(0, DeviceType::Ref, caps), kNotAvailable);

    EXPECT_EQ(sys.CheckDeviceType(0, DeviceType::Hal, Format::X8R8G8B8, Format::X8R8G8B8, true), kOk);
    // In a window the back buffer has to match the desktop, which is X8R8G8B8; full screen may
    // switch to the 16-bit format, as the next check shows.
    EXPECT_EQ(sys.CheckDeviceType(0, DeviceType::Hal, Format::R5G6B5, Format::R5G6B5, true), kNotAvailable);
    EXPECT_EQ(sys.CheckDeviceType(0, DeviceType::Hal, Format::R5G6B5, Format::R5G6B5, false), kOk);
    EXPECT_EQ(sys.CheckDeviceType(0, DeviceType::Ref, Format::X8R8G8B8, Format::X8R8G8B8, false),
              kNotAvailable);
    EXPECT_EQ(sys.CheckDeviceFormat(0, DeviceType::Hal, Format::X8R8G8B8, kUsageDepthStencil,
                                    ResourceType::Surface, Format::D16),
              kOk);
    // The one depth format refused here, used again below to make device creation fail.
    EXPECT_EQ(sys.CheckDeviceFormat(0, DeviceType::Hal, Format::X8R8G8B8, kUsageDepthStencil,
                                    ResourceType::Surface, Format::D15S1),
              kNotAvailable);
    EXPECT_EQ(sys.CheckDeviceFormat(0, DeviceType::Hal, Format::X8R8G8B8, 0, ResourceType::Texture,
                                    Format::A4R4G4B4),
              kOk);
    EXPECT_EQ(
        sys.CheckDepthStencilMatch(0, DeviceType::Hal, Format::X8R8G8B8, Format::X8R8G8B8, Format::D24S8),
        kOk);
    // Zero samples means no multisampling and is accepted; two samples are not offered.
    EXPECT_EQ(sys.CheckDeviceMultiSampleType(0, DeviceType::Hal, Format::X8R8G8B8, true, 0), kOk);
    EXPECT_EQ(sys.CheckDeviceMultiSampleType(0, DeviceType::Hal, Format::X8R8G8B8, true, 2), kNotAvailable);
}

TEST(RecordingSystem, CreatesRecordingDevices) {
    RecordingSystem sys;
    PresentParameters p;
    // The parameters carry no size yet, and without a window there is nothing to take one from.
    p.windowed = false; // full screen needs a size
    std::unique_ptr<Device> device;
    EXPECT_EQ(sys.CreateDevice(0, DeviceType::Hal, kCreateHardwareVertexProcessing, p, device), kInvalidCall);
    p.windowed = true;
    p.enableAutoDepthStencil = true;
    p.autoDepthStencilFormat = Format::D15S1;
    EXPECT_EQ(sys.CreateDevice(0, DeviceType::Hal, kCreateHardwareVertexProcessing, p, device), kInvalidCall);
    p.autoDepthStencilFormat = Format::D16;
    // Armed only once the parameters are valid, so the error returned is the injected one and not
    // a refusal of the parameters. It applies to a single call.
    sys.FailNextCreateDevice(kOutOfVideoMemory);
    EXPECT_EQ(sys.CreateDevice(0, DeviceType::Hal, kCreateHardwareVertexProcessing, p, device),
              kOutOfVideoMemory);
    EXPECT_EQ(sys.LastDevice(), nullptr);
    ASSERT_EQ(sys.CreateDevice(0, DeviceType::Hal, kCreateSoftwareVertexProcessing | kCreateMultithreaded, p,
                               device),
              kOk);
    EXPECT_EQ(sys.LastDevice(), device.get());
    // CreateDevice writes the values it chose back into the caller's parameters, so p must not be
    // treated as input only.
    EXPECT_EQ(p.backBufferFormat, Format::X8R8G8B8); // filled in from the desktop
    EXPECT_EQ(device->GetBehaviorFlags(), kCreateSoftwareVertexProcessing | kCreateMultithreaded);
    EXPECT_EQ(device->GetDeviceType(), DeviceType::Hal);
    // Of the four attempts above, only the successful one is counted.
    EXPECT_EQ(sys.CreateDeviceCount(), 1u);
    // The caller owns the device; the system merely watches it, and its pointer must become null
    // when the device is destroyed.
    device.reset();
    EXPECT_EQ(sys.LastDevice(), nullptr);
}
