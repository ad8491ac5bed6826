/*
 * Keeps file paths by frame number and, when asked about a frame, writes the device's back buffer
 * to each path listed for it. Entries stay after they are written, so passing the same frame
 * number again rewrites its files until ClearFrameCaptures empties the list.
 */
#include "app/frame_capture.h"

#include <cstdio>
#include <map>
#include <vector>

#include "platform/gfx/device.h"
#include "platform/gfx/resources.h"
#include "runtime/run_log.h"

namespace yf {
namespace {

std::multimap<uint64_t, std::string>& Captures() {
    static std::multimap<uint64_t, std::string> captures;
    return captures;
}

bool WriteBackBuffer(gfx::Device& device, const std::string& path) {
    gfx::Surface* back = device.GetBackBuffer();
    if (!back)
        return false;
    const gfx::Format format = back->GetFormat();
    // The loop below relies on the byte order blue, green, red, fourth byte: 10, 20, 30, 255
    // becomes 30, 20, 10.
    if (format != gfx::Format::X8R8G8B8 && format != gfx::Format::A8R8G8B8)
        return false;
    gfx::LockedRect locked;
    if (gfx::Failed(back->LockRect(locked, nullptr, 0)) || !locked.bits)
        return false;
    const uint32_t w = back->Width(), h = back->Height();
    std::vector<uint8_t> rgb;
    rgb.reserve(static_cast<size_t>(w) * h * 3);
    for (uint32_t y = 0; y < h; ++y) {
        const auto* row = static_cast<const uint8_t*>(locked.bits) + static_cast<size_t>(locked.pitch) * y;
        for (uint32_t x = 0; x < w; ++x)
            rgb.insert(rgb.end(), {row[x * 4 + 2], row[x * 4 + 1], row[x * 4 + 0]});
    }
    // The pixels are copied by now, so a failed open below cannot leave the surface locked.
    back->UnlockRect();
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fprintf(f, "P6\n%u %u\n255\n", w, h);
    const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
    // fclose comes first so that the file is closed even after a short write; an error in its
    // final flush also counts as failure.
    return std::fclose(f) == 0 && ok;
}

} // namespace

void AddFrameCapture(uint64_t frame, const std::string& path) {
    Captures().emplace(frame, path);
}

void ClearFrameCaptures() {
    Captures().clear();
}

void CaptureFrameIfDue(uint64_t frame, gfx::Device& device) {
    auto [first, last] = Captures().equal_range(frame);
    for (auto it = first; it != last; ++it) {
        const bool ok = WriteBackBuffer(device, it->second);
        WriteRunLog("capture " + std::to_string(frame) + (ok ? " " + it->second : std::string(" failed")));
    }
}

} // namespace yf
