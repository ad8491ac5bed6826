/*
 * Keeps a movie's rectangle and device pointer and works out where its picture lands on the
 * screen. Play first stops what came before, stores the rectangle and returns -1, so m_bPlaying
 * stays false. ComputeQuads and MovieVolume are static and use none of that state.
 */
#include "world/movie_player.h"

#include <algorithm>
#include <cmath>

YFMoviePlayer::~YFMoviePlayer() {
    Stop();
}

int32_t YFMoviePlayer::Play(const std::string&, int32_t x, int32_t y, int32_t width, int32_t height) {
    Stop();
    m_nX = x;
    m_nY = y;
    m_nWidth = width;
    m_nHeight = height;
    // No movie decoder is built in yet: nothing can be opened.
    return -1;
}

void YFMoviePlayer::Stop() {
    m_bPlaying = false;
}

void YFMoviePlayer::Draw() {
    // Quads exist only while a movie plays, and none can play before a decoder is built in.
}

void YFMoviePlayer::SetScreenSize(int32_t width, int32_t height) {
    m_nScreenWidth = width;
    m_nScreenHeight = height;
}

void YFMoviePlayer::InvalidateDeviceObjects() {
    m_pDevice = nullptr;
}

void YFMoviePlayer::RestoreDeviceObjects(yf::gfx::Device* device) {
    m_pDevice = device;
}

std::vector<YFMovieQuad> YFMoviePlayer::ComputeQuads(int32_t x, int32_t y, int32_t width, int32_t height,
                                                     int32_t screenWidth, int32_t screenHeight,
                                                     int32_t videoWidth, int32_t videoHeight) {
    std::vector<YFMovieQuad> quads;
    // Also keeps vw, a divisor below, above zero.
    if (videoWidth <= 0 || videoHeight <= 0)
        return quads;
    const float sx = static_cast<float>(screenWidth) / 800.0f;
    const float sy = static_cast<float>(screenHeight) / 600.0f;
    const float left = static_cast<float>(x) * sx;
    const float right = left + static_cast<float>(width) * sx;
    const float top = static_cast<float>(y) * sy;
    const float bottom = top + static_cast<float>(height) * sy;
    // Decoded rows arrive bottom-up: the texture's first row belongs at the bottom.
    const float vTop = static_cast<float>(std::min(videoHeight, 256)) / 256.0f;
    const float vw = static_cast<float>(videoWidth);
    if (videoWidth <= 256) {
        quads.push_back(YFMovieQuad{left, top, right, bottom, vw / 256.0f, vTop});
        return quads;
    }
    // Column 256 falls at its share of the scaled width: a 320 wide video over 800 pixels splits
    // at 640.
    const float split = left + static_cast<float>(width) * sx * 256.0f / vw;
    quads.push_back(YFMovieQuad{left, top, split, bottom, 1.0f, vTop});
    // Columns from 512 on have no texture, so the second quad stops short of right: a 640 wide
    // video over 800 pixels ends at 640.
    if (videoWidth > 512) {
        const float end = left + static_cast<float>(width) * sx * 512.0f / vw;
        quads.push_back(YFMovieQuad{split, top, end, bottom, 1.0f, vTop});
    } else {
        // The second texture is filled only in part: 320 columns give uRight 0.25.
        quads.push_back(YFMovieQuad{split, top, right, bottom, vw / 256.0f - 1.0f, vTop});
    }
    return quads;
}

int32_t YFMoviePlayer::MovieVolume(float adjustment) {
    // The cast drops the fraction, so -12.345 gives -1234; positive adjustments end at 0.
    const auto volume = static_cast<int32_t>(adjustment * 100.0f);
    return std::clamp(volume, -10000, 0);
}
