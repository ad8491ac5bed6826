#pragma once
// Frames that the program wrote with --capture=FRAME:FILE (binary PPM), read back and cut to the
// part a golden image compares.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace scenario {

struct CapturedFrame {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// The frame, or an empty one when the file is missing or not a P6 picture of 8-bit channels.
inline CapturedFrame ReadCapturedFrame(const std::string& path) {
    CapturedFrame p;
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int max = 0;
    in >> magic >> p.width >> p.height >> max;
    in.get();
    if (!in || magic != "P6" || max != 255 || p.width == 0 || p.height == 0 || p.width > 8192 ||
        p.height > 8192)
        return CapturedFrame{};
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    in.read(reinterpret_cast<char*>(p.rgb.data()), static_cast<std::streamsize>(p.rgb.size()));
    if (!in)
        return CapturedFrame{};
    return p;
}

// The rectangle of the frame, clipped to it.
inline CapturedFrame CropFrame(const CapturedFrame& p, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    CapturedFrame out;
    if (x >= p.width || y >= p.height)
        return out;
    out.width = std::min(w, p.width - x);
    out.height = std::min(h, p.height - y);
    out.rgb.reserve(static_cast<size_t>(out.width) * out.height * 3);
    for (uint32_t row = y; row < y + out.height; ++row) {
        const auto* first = p.rgb.data() + (static_cast<size_t>(row) * p.width + x) * 3;
        out.rgb.insert(out.rgb.end(), first, first + static_cast<size_t>(out.width) * 3);
    }
    return out;
}

} // namespace scenario
