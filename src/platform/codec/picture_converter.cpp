/*
 * Scales decoded video frames to a fixed-size, bottom-up bitmap with 24-bit BGR pixels. Each
 * conversion checks both sizes, scales into an intermediate image, then copies that image row by
 * row into the caller's buffer. The scaler and the image are kept between calls and freed by the
 * destructor, so calls on one converter must not overlap.
 */
#include "platform/codec/picture_converter.h"

#include <cstring>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace yf::codec {

namespace {

bool UsableSize(int width, int height) {
    return width > 0 && height > 0 && width <= PictureConverter::kMaxDimension &&
           height <= PictureConverter::kMaxDimension;
}

} // namespace

PictureConverter::~PictureConverter() {
    sws_freeContext(m_scaler);
    av_frame_free(&m_image);
}

bool PictureConverter::Convert(const AVFrame& picture, uint8_t* bitmap, int32_t pitch) {
    const size_t rowBytes = static_cast<size_t>(m_width) * 3;
    // The sign test comes before the cast, which would turn a negative pitch into a huge one. At
    // width 5 a row needs 15 bytes, so a pitch of 16 passes.
    if (!UsableSize(m_width, m_height) || !bitmap || pitch < 0 || static_cast<size_t>(pitch) < rowBytes)
        return false;
    if (!UsableSize(picture.width, picture.height) || picture.format < 0 || !picture.data[0])
        return false;
    // Reuses the scaler while size and format stay the same, otherwise frees and replaces it, so
    // pictures may change between calls.
    m_scaler = sws_getCachedContext(m_scaler, picture.width, picture.height,
                                    static_cast<AVPixelFormat>(picture.format), m_width, m_height,
                                    AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return false;
    if (!m_image) {
        m_image = av_frame_alloc();
        if (!m_image)
            return false;
        m_image->format = AV_PIX_FMT_BGR24;
        m_image->width = m_width;
        m_image->height = m_height;
        // FFmpeg's own alignment for this machine, and its padding after the last row.
        if (av_frame_get_buffer(m_image, 0) < 0) {
            // Resets m_image to null, so the next call allocates again instead of scaling into a
            // frame without a buffer.
            av_frame_free(&m_image);
            return false;
        }
    }
    if (sws_scale(m_scaler, picture.data, picture.linesize, 0, picture.height, m_image->data,
                  m_image->linesize) <= 0)
        return false;
    // The image's rows top-down into the bitmap's bottom-up.
    for (int y = 0; y < m_height; ++y) {
        // With height 3, image row 0 lands at 2 * pitch and row 2 at offset 0.
        uint8_t* row = bitmap + static_cast<size_t>(pitch) * static_cast<size_t>(m_height - 1 - y);
        std::memcpy(row, m_image->data[0] + static_cast<ptrdiff_t>(m_image->linesize[0]) * y, rowBytes);
        std::memset(row + rowBytes, 0, static_cast<size_t>(pitch) - rowBytes);
    }
    return true;
}

} // namespace yf::codec
