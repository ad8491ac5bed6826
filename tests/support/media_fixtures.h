#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "platform/codec/wave_format.h"

namespace yf::codec {
class MovieDecoder;
struct MovieFrame;
} // namespace yf::codec

namespace yf::test {

class TempDir;

// 16-bit mono PCM at 44.1 kHz, the format most sound tests write.
inline const codec::WaveFormat kMono16 = codec::WaveFormat::Pcm(1, 44100, 16);

// Runs the ffmpeg command line with the arguments (quiet, overwriting); true when it succeeded.
bool RunFfmpeg(const std::vector<std::string>& args);

// The format header and data of a RIFF wave file; false when it is not one.
bool ReadWaveFile(const std::string& path, codec::WaveFormat* format, std::vector<uint8_t>* data);

// The whole music file decoded as the music reader decodes it.
std::vector<uint8_t> DecodeWholeMusic(const std::string& path);

// 16-bit little-endian samples to bytes and back.
std::vector<uint8_t> SampleBytes(const std::vector<int16_t>& samples);
std::vector<int16_t> Samples(const std::vector<uint8_t>& bytes);

} // namespace yf::test

#include <functional>

namespace yf::test {
// Makes a stereo 44.1 kHz WMA of a tone at `path`, with the description text when given.
bool MakeMusic(const std::string& path, double seconds, const std::string& description);
// Makes an MPEG movie of 320 x 240 at 30 frames per second at `path`: red above blue in columns
// 0 to 255, green in columns 256 to 319; with a 440 Hz tone (MP2) when asked.
bool MakeMovie(const std::string& path, double seconds, bool withSound);

// One part of a stream whose shape changes part-way: the parts are made one by one and laid end to
// end, as a spliced or damaged file holds them.
struct MediaPart {
    int channels = 2;
    int rate = 44100;
    double seconds = 0.5;
    int width = 320; // movies only
    int height = 240;
};
// Makes each part with the ffmpeg tool (each part's arguments end before its output file) and
// lays their bytes end to end at `path`, so that the stream changes shape where a part ends, as a
// spliced or damaged file does; false when a part cannot be made or the file cannot be written.
bool MakeSpliced(const std::string& path, const std::vector<std::vector<std::string>>& partArgs);
// MP2 music, an MPEG audio stream that the music decoder reads whatever the file is named, whose
// parts differ in channel count and sample rate (each part a 440 Hz tone).
bool MakeChangingMusic(const std::string& path, const std::vector<MediaPart>& parts);
// An MPEG movie (MPEG-1 video at 30 frames per second, MP2 sound) whose parts differ in picture
// size, channel count and sample rate; the pictures of part i are plain red, blue, green, red ...
bool MakeChangingMovie(const std::string& path, const std::vector<MediaPart>& parts);
// The file's first audio stream as FFmpeg decodes it (without this system's decoders), passing
// over the packets its decoder refuses: the channel count of each decoded frame (empty when the
// file cannot be read), the packets refused and the seconds decoded before the first of them, and
// each packet's time stamp in seconds as the file gives it.
struct FfmpegDecode {
    std::vector<int> channels;
    int refusedPackets = 0;
    double secondsBeforeRefusal = 0.0;
    std::vector<double> packetSeconds;
};
FfmpegDecode DecodeWithFfmpeg(const std::string& path);
std::vector<int> DecodedAudioChannels(const std::string& path);
// Each packet of the file in the order FFmpeg's demuxer reads it: whether it is of the audio
// stream, where the demuxer found it (an ASF file's data packet), its time stamp and its decoding
// stamp in seconds (NaN none), and whether the demuxer marks it to be discarded (as an MP4's edit
// marks the packets outside it).
struct ReadPacket {
    bool audio;
    int64_t position;
    double seconds;
    double decodingSeconds;
    bool discard;
};
std::vector<ReadPacket> ReadFilePackets(const std::string& path);
// The packets FFmpeg's demuxer reads of the file when, after reading its header, it goes on
// reading at the byte `offset` (of an ASF file, where a data packet begins).
size_t PacketsReadFrom(const std::string& path, int64_t offset);

// A piece of the demo's music damaged in one place, as a player's copy was found: `count` bytes
// zeroed from `offset`, or `count` bits flipped there (bit i % 8 of byte offset + i). Each makes
// FFmpeg's decoder refuse a packet part-way, and the rest of the piece decodes again after it.
struct DamagedMusic {
    const char* name; // below the demo's data/bgm
    size_t offset;
    size_t count;
    bool flipBits;
    double seconds;            // the piece's length
    double loopStart, loopEnd; // its loop points
};
// BGM01.wma (the title) with 184 bytes zeroed at 64554; BGM02.wma (the world map) with 40 bits
// flipped from 17275.
const std::vector<DamagedMusic>& DamagedDemoMusic();
// Its name, where a failing test shows the piece.
inline void PrintTo(const DamagedMusic& damage, std::ostream* out) {
    *out << damage.name;
}
// The test name of a damaged piece ("BGM01"), for a test instantiated over DamagedDemoMusic().
struct DamagedMusicName {
    template <typename Info> std::string operator()(const Info& info) const {
        return std::string(info.param.name).substr(0, 5);
    }
};
// The demo's music folder as the build made it (data/bgm of the build's game folder).
std::string BuiltDemoMusicFolder();
// The damaged piece, made from the one in `musicFolder`; empty when that cannot be read or is too
// short for the damage.
std::vector<uint8_t> MakeDamagedMusic(const DamagedMusic& damage, const std::string& musicFolder);
// Writes the damaged piece, made from the demo's music as built, into the folder under its own
// name: its path, or "" when the demo's piece cannot be read.
std::string WriteDamagedMusic(const DamagedMusic& damage, const TempDir& dir);
// Checks a damaged piece's decoded PCM (16-bit stereo at 44.1 kHz) against the undamaged piece's:
// the same length within 512 samples, and the loop window, cut out of the decoded stream at the
// loop points as the streaming sound cuts it, starting and ending at the same samples: it ends at
// the same byte (the loop end, or the piece's end before it) and its first and last quarter
// second are the undamaged piece's.
::testing::AssertionResult KeepsItsTime(const std::vector<uint8_t>& damaged,
                                        const std::vector<uint8_t>& clean, double loopStart, double loopEnd);
// Where the payload of each packet lies in an ASF file as FFmpeg's muxer writes it, in the order
// FFmpeg's demuxer reads them, found by the packet's bytes, with the packet's presentation time
// (milliseconds, the preroll included) in the 4 bytes 6 bytes before it; 0 for a packet not found
// so. A music file's packets are all of its sound.
std::vector<size_t> AsfPayloadOffsets(const std::string& path);
// The same for the bytes of an ASF file, each payload marked as of the sound or not.
struct AsfPayload {
    size_t offset; // 0: not found
    bool sound;
};
std::vector<AsfPayload> AsfPayloads(const std::vector<uint8_t>& file);
// Sets the play duration in an ASF file's header (100 ns units); false when it has none.
bool SetAsfPlayDuration(std::vector<uint8_t>* file, uint64_t hundredNanoseconds);
// Sets the size of an ASF file's header object (its bytes 16 to 23); false when it has none.
bool SetAsfHeaderObjectSize(std::vector<uint8_t>* file, uint64_t size);
// Where the fixed-size packets of an ASF (Windows Media) file lie: the offset of the first and
// their size; false when its header does not say.
bool AsfPacketLayout(const std::vector<uint8_t>& file, size_t* first, size_t* size);

// The demo's opening movie as the build made it (data/movie/opening.mpg of the build's game
// folder): four seconds of MPEG-1 pictures at 30 per second with MP2 sound, in an MPEG program
// stream.
std::string BuiltDemoMovie();
// Where the time stamps (PTS) of an MPEG program stream's video packets lie: the offset of each
// stamp's five bytes, in file order. Empty when the bytes hold no such stream.
std::vector<size_t> VideoStampOffsets(const std::vector<uint8_t>& file);
// The same with each packet's decoding stamp (DTS), where it bears one beside its presentation
// stamp (as pictures do that B-frames follow).
struct PsVideoStamps {
    static constexpr size_t kNone = static_cast<size_t>(-1);
    size_t pts = kNone;
    size_t dts = kNone;
};
std::vector<PsVideoStamps> VideoStamps(const std::vector<uint8_t>& file);
// Each sound (stream 0xC0 to 0xDF) and picture (0xE0 to 0xEF) packet of an MPEG program stream, in
// file order: where its stamps' five bytes lie (PTS, and DTS where it bears one) and its data.
struct PsPacket {
    static constexpr size_t kNone = static_cast<size_t>(-1);
    uint8_t stream = 0;
    size_t pts = kNone;
    size_t dts = kNone;
    size_t payload = 0; // [payload, end): the packet's data
    size_t end = 0;
};
std::vector<PsPacket> PsPackets(const std::vector<uint8_t>& file);
// The start of each sound (stream 0xC0 to 0xDF) and picture (0xE0 to 0xEF) PES packet of an MPEG
// transport stream (188-byte packets), in file order: its packet identifier, its stream and where
// its stamps' five bytes lie (PTS, and DTS where it bears one). Packets that do not start a PES
// packet, or whose header is cut short, are passed over.
struct TsPes {
    static constexpr size_t kNone = static_cast<size_t>(-1);
    uint16_t pid = 0;
    uint8_t stream = 0;
    size_t pts = kNone;
    size_t dts = kNone;
};
std::vector<TsPes> TsPesStarts(const std::vector<uint8_t>& file);
// Zeroes the data of the stamped sound packets of an MPEG program stream whose stamps lie from
// `from` to before `to` seconds after the first sound packet's, as damage leaves a stretch of sound
// lost (the packets' headers and stamps stay): how many were zeroed.
size_t ZeroPsSound(std::vector<uint8_t>* file, double from, double to);
// Where the times of an MP4 file's video track lie (offsets of 32-bit big-endian fields): its time
// scale (mdhd), the sample delta of its first stts entry and the sample offset of each ctts entry
// (none without B-frames). False when the file holds no video track.
struct Mp4VideoTimes {
    size_t timescale = 0;
    size_t firstDelta = 0;
    std::vector<size_t> compositionOffsets;
};
bool FindMp4VideoTimes(const std::vector<uint8_t>& file, Mp4VideoTimes* times);
// Where the times of an AVI file's video lie (offsets of 32-bit little-endian fields): the main
// header's microseconds per frame (avih) and the video stream header's scale and rate (strh).
// False when the file holds no video stream header.
struct AviVideoTimes {
    size_t microSecPerFrame = 0;
    size_t scale = 0;
    size_t rate = 0;
};
bool FindAviVideoTimes(const std::vector<uint8_t>& file, AviVideoTimes* times);
// One field of a movie file's times, whose bits a damage sweep flips one at a time.
struct TimeField {
    // The stretch of no time.
    static constexpr double kNoStretch = std::numeric_limits<double>::quiet_NaN();
    // The streams whose times it gives.
    enum Streams { Pictures = 1, Sound = 2, Both = 3 };

    std::string name; // "first picture's PTS", "strh scale" ...
    size_t offset;
    int bits; // its width: 33 for an MPEG stamp; 8 to 64 for an integer, 32 or 64 for a float
    // An MPEG stamp's five bytes, an integer, or an IEEE float (big-endian, as Matroska's).
    enum Kind { Stamp, BigEndian, LittleEndian, BigEndianFloat } kind;
    int pictures = 1;  // the pictures whose own stamp it gives (a ctts entry's sample count)
    double unit = 0.0; // the seconds that 1 of its value stands for; 0 where it is no time (a rate)
    Streams streams = Both;
    // The stretch of the clean movie whose times the field governs, in the file's seconds as FFmpeg
    // reads its stamps: a packet's stamp from its packet's time to the next packet's of its stream
    // (the last: to the stream's end; an MPEG DTS from its own time, where the unstamped pictures
    // after it take theirs), a cluster's time from its cluster's to the next one's. None
    // (kNoStretch) for every other field: a length, a scale, a rate, a start, an edit or a count
    // sets a stream's pace or place, which the other stream, the sound's own samples or the file's
    // order bear out everywhere.
    double governsFrom = kNoStretch;
    double governsTo = kNoStretch;
    // Whether a sweep flips every one of its bits, not a choice of them.
    bool everyBit = false;
};
// Flips one bit of the field (0 the lowest; a float's bits counted as an integer's of its width).
// Nothing for a bit outside the field or a field outside the file.
void FlipTimeFieldBit(std::vector<uint8_t>* file, const TimeField& field, int bit);
// The field's bits as an unsigned integer (0 for a field outside the file).
uint64_t TimeFieldValue(const std::vector<uint8_t>& file, const TimeField& field);
// The time the field gives, in seconds (its value, a float's as a float, times its unit); NaN for
// a field that is no time or lies outside the file.
double TimeFieldSeconds(const std::vector<uint8_t>& file, const TimeField& field);
// The time fields of a file (none where it is not of the kind). Where a list is picked from, the
// first, the second, a middle and the last of it:
// - the stamps of the pictures' packets: an MPEG program or transport stream's stamped video
//   packets' PTS, and DTS where the packet bears one; an ASF's picture payloads' presentation times
//   (32-bit little-endian milliseconds); a Matroska or WebM file's picture blocks' times (16-bit
//   big-endian, from their cluster's time); an FLV's video tags' times (24-bit big-endian
//   milliseconds) and their extended bytes (the time's bits 24 to 31), each to be swept in every
//   bit;
std::vector<TimeField> PictureStampFields(const std::vector<uint8_t>& file);
// - the same of the sound's packets;
std::vector<TimeField> SoundStampFields(const std::vector<uint8_t>& file);
// - an MP4 video track's ctts entries' sample offsets (each giving the pictures of its sample
//   count their stamp);
std::vector<TimeField> CompositionOffsetFields(const std::vector<uint8_t>& file);
// - the same entries' sample counts, and the ctts box's count of its entries;
std::vector<TimeField> CompositionCountFields(const std::vector<uint8_t>& file);
// - a Matroska or WebM file's clusters' times (each block's time counts from its cluster's);
std::vector<TimeField> ClusterTimeFields(const std::vector<uint8_t>& file);
// - the lengths a header gives: a Matroska file's duration (Info, a float of 4 or 8 bytes), an
//   MP4's movie duration (mvhd, 32 or 64 bits) and its tracks' (mdhd), an AVI's video and sound
//   stream lengths (strh) and its main header's total frames (avih), an ASF's play duration and
//   preroll (file properties, 64-bit little-endian), an FLV's onMetaData duration (a 64-bit
//   float);
std::vector<TimeField> HeaderLengthFields(const std::vector<uint8_t>& file);
// - the time bases and paces of the streams: an MP4's movie time scale (mvhd), each track's time
//   scale (mdhd) and the sample counts and deltas of its stts entries (the first entry's, and the
//   last one's where there are more), of the pictures and of the sound; a Matroska file's TimecodeScale; an
//   AVI's video and sound stream scale and rate (strh) and its main header's microseconds per frame (avih);
//   an FLV's onMetaData frame rate;
std::vector<TimeField> TimeBaseFields(const std::vector<uint8_t>& file);
// - an MP4's edit lists: each track's first edit's segment duration and media time (elst);
std::vector<TimeField> EditListFields(const std::vector<uint8_t>& file);
// - the sound's sample rate and bytes per second (WAVEFORMATEX's nSamplesPerSec and
//   nAvgBytesPerSec) in an AVI's sound stream format (strf) or an ASF's audio stream properties;
//   a Matroska or WebM sound track's SamplingFrequency (a float of 4 or 8 bytes);
std::vector<TimeField> SampleRateFields(const std::vector<uint8_t>& file);
// - an AVI's video and sound stream starts (strh dwStart, in the stream's frames of scale / rate
//   seconds);
std::vector<TimeField> StreamStartFields(const std::vector<uint8_t>& file);
// - an ASF's data packets' send times (32-bit little-endian milliseconds);
std::vector<TimeField> SendTimeFields(const std::vector<uint8_t>& file);
// - an AVI's index (idx1) entries' chunk offsets, of the pictures and of the sound;
std::vector<TimeField> IndexFields(const std::vector<uint8_t>& file);
// The fields of the first sweeps, on movies of 3 s and 20 s: an MP4 video track's time scale and
// its first stts entry's sample delta; an AVI's video stream scale and rate and its main header's
// microseconds per frame; the sound's time base: an AVI's sound stream scale and rate (strh), an
// MP4 sound track's time scale (mdhd).
std::vector<TimeField> Mp4TimeBaseFields(const std::vector<uint8_t>& file);
std::vector<TimeField> AviTimeFields(const std::vector<uint8_t>& file);
std::vector<TimeField> SoundTimeBaseFields(const std::vector<uint8_t>& file);
// The 33-bit time stamp whose five bytes start at `offset` (in 90 kHz ticks), and the same with
// one of its bits flipped, as damage leaves it.
int64_t StampAt(const std::vector<uint8_t>& file, size_t offset);
void FlipStampBit(std::vector<uint8_t>* file, size_t offset, int bit);

// A movie made at build time by make_timed_movies.sh ("still.mp4", "slides.asf" ...): its path
// in the build's tests/timed_movies.
std::string BuiltTimedMovie(const std::string& name);
// The number a timed movie's picture shows (bit k white in its k-th 16 x 16 block, four to a row
// from the top left): the picture of its source due at number / 30 s; -1 for a picture of
// another size.
int TimedPictureNumber(const codec::MovieFrame& frame);
// A movie made at build time by make_narrow_movies.sh ("narrow-24x16.avi" ...): its path in the
// build's tests/narrow_movies.
std::string BuiltNarrowMovie(const std::string& name);

// A movie made at build time by make_flash_movies.sh ("flash.mpg", "gap.ts" ...): its path in the
// build's tests/flash_movies.
std::string BuiltFlashMovie(const std::string& name);
// A flash of a flash movie: its time (seconds from the movie's start), how long it lasts, and
// whether its beep sounds with it (none where the movie has no sound then).
struct Flash {
    double time = 0.0;
    double length = 0.0;
    bool beep = false;
};
// A movie made at build time by make_legit_movies.sh ("trim-3s.mp4", "joined.mkv" ...): its path
// in the build's tests/legit_movies.
std::string BuiltLegitMovie(const std::string& name);

// A flash movie as its NAME.flashes describes it: its flashes in order, and where its pictures and
// its sound end (seconds from its start; 0 for a sound it has not). No flashes when that cannot be
// read.
struct FlashMovie {
    std::vector<Flash> flashes;
    double picturesEnd = 0.0;
    double soundEnd = 0.0;
    // The later stream's end.
    double End() const { return picturesEnd > soundEnd ? picturesEnd : soundEnd; }
};
FlashMovie ReadFlashMovie(const std::string& name);

// A picture of the flash sweep's movies (make_flash_sweep_movies.sh, 64 x 64, or that drawing
// scaled to another size): the number its top three quarters show, as a timed movie's picture
// does (each block a quarter of the picture's width and of its height), and whether
// its bottom quarter is lit (a flash); the number -1 for a picture smaller than 16 x 16.
struct SweepPicture {
    int number;
    bool flash;
};
SweepPicture ReadSweepPicture(const codec::MovieFrame& frame);

// A flash movie as the sync tests play it, some with seconds of their sound packets zeroed (MPEG
// program streams) from `lostFrom` on, as damage would. In a window, the script starts it
// `startAt` seconds into the game, on a program with a sound device or without one.
struct SyncMovie {
    const char* name; // in the build's tests/flash_movies
    double lostFrom = 0.0;
    double lostSeconds = 0.0;
    double startAt = 0.5;
    bool soundDevice = true;
};
void PrintTo(const SyncMovie& movie, std::ostream* out);
// The flash movies the sync tests play, on the stepped clock and in a window alike.
std::vector<SyncMovie> SyncMovies();
// Its name as a test's ("gap_ts"; "lost_sound_mpg" for the damaged one).
std::string SyncMovieTestName(const SyncMovie& movie);

// Polls the condition every few milliseconds until it holds or 30 s have passed.
bool WaitUntil(const std::function<bool()>& condition);

// Reads a started movie to its end: its sound, counted into *soundBytes, and every picture due by
// then, the last left in *frame. False when it has not ended within the wait.
bool ReadMovieToItsEnd(codec::MovieDecoder& decoder, codec::MovieFrame* frame, size_t* soundBytes);
} // namespace yf::test
