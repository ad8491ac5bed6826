#pragma once
#include <cstdint>
#include <vector>

namespace yf::codec {

// One decoded picture of a movie as a device-independent bitmap holds it: rows bottom-up, three
// bytes per pixel (blue, green, red), each row starting at a multiple of 4 bytes.
struct MovieFrame {
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0; // (width x 3 + 3) rounded down to a multiple of 4
    double time = 0.0; // seconds on the movie's clock; never before the picture before it
    std::vector<uint8_t> pixels;

    static int32_t PitchFor(int32_t width) { return (width * 3 + 3) & ~3; }
};

} // namespace yf::codec
