#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/codec/wave_format.h"

namespace yf::codec {

// Decodes a music file (WMA or anything libavformat reads) from its start to PCM of 44,100 Hz,
// 16 bits, with the file's channel count (more than two are mixed down to two).
class MusicDecoder {
public:
    static constexpr uint32_t kOutputRate = 44100;
    // Packets in a row the decoder may refuse (or data packets of a Windows Media file in a row
    // the reader may fail at) before the stream counts as yielding nothing more; also the most
    // lost packets one stretch of silence stands for.
    static constexpr int kMaxRefusedInARow = 64;

    // Null with a reason when the file cannot be opened or holds no decodable audio.
    static std::unique_ptr<MusicDecoder> Open(const std::string& path, std::string* error);
    ~MusicDecoder();
    MusicDecoder(const MusicDecoder&) = delete;
    MusicDecoder& operator=(const MusicDecoder&) = delete;

    const WaveFormat& OutputFormat() const { return m_format; }

    // Replaces *pcm with the next decoded piece (one packet's worth). A packet the decoder refuses,
    // a frame that cannot be converted, and packets missing from the file (a gap in the time
    // stamps that the packets after it follow on from, as a Windows Media data packet the reader
    // passes over or an Ogg page that fails its checksum leaves, or, in a Windows Media or Ogg
    // file, the time before the stream's first packet read where the demuxer passed over
    // unreadable data to reach it and read nothing of the file before it, in an Ogg file the sound
    // its lost pages held from where the stream starts) play as silence of their length, bounded
    // by the stream's longest frame each: the piece that holds them is empty, and the silence
    // comes before the next frame (or at the end of the file), so that the piece keeps its length
    // and its loop points their place. A damaged time stamp alone gives no silence. 1 more may
    // follow, 0 the stream has ended (*pcm holds the last samples): at the end of the file, or
    // after kMaxRefusedInARow refused packets (or failed readings of data packets) in a row,
    // which give no silence, as nothing follows them; -1 a failure.
    int ReadPiece(std::vector<uint8_t>* pcm);

    struct Impl;

private:
    explicit MusicDecoder(std::unique_ptr<Impl> impl, WaveFormat format);
    std::unique_ptr<Impl> m_impl;
    WaveFormat m_format;
};

// The file's description text: the "Description" attribute of a Windows Media file, which
// libavformat gives under the metadata key "comment". 1 found, 0 the file has none, -1 it cannot
// be opened.
int ReadMediaDescription(const std::string& path, std::string* text);

} // namespace yf::codec
