#pragma once
// Converts decoded pictures into bottom-up BGR bitmaps (platform-internal).
#include <cstdint>

struct AVFrame;
struct SwsContext;

namespace yf::codec {

// Converts decoded pictures of any size and pixel format into bitmaps of one size: rows
// bottom-up, three bytes per pixel (blue, green, red), `pitch` bytes apart. The scaler writes
// into an image FFmpeg allocates with its own alignment and padding (it writes past a row's last
// pixel for many widths), whose rows are then copied into the bitmap: nothing is written outside
// the bitmap's width x 3 bytes of each row and the row's padding up to the pitch, which is zeroed.
// Each picture is scaled as what it is: one whose size or pixel format differs from the picture
// before gets a scaler of its own (sws_getCachedContext compares both); the scaler and the image
// are kept from picture to picture.
class PictureConverter {
public:
    // Larger pictures (and bitmaps) are refused.
    static constexpr int kMaxDimension = 4096;

    PictureConverter(int width, int height) : m_width(width), m_height(height) {}
    ~PictureConverter();
    PictureConverter(const PictureConverter&) = delete;
    PictureConverter& operator=(const PictureConverter&) = delete;

    // Converts the picture into `bitmap`, `pitch` x height bytes, pitch at least width x 3. False,
    // leaving the bitmap untouched, for a picture without a size the bitmap could have or pixels,
    // a pixel format the scaler does not take, a bitmap of no size it could have, or a failure
    // to allocate.
    bool Convert(const AVFrame& picture, uint8_t* bitmap, int32_t pitch);

private:
    int m_width, m_height;
    SwsContext* m_scaler = nullptr;
    AVFrame* m_image = nullptr; // BGR top-down, as FFmpeg lays it out
};

} // namespace yf::codec
