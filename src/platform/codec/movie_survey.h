#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/codec/movie_times.h"

struct AVFormatContext;
struct AVCodec;

namespace yf::codec {

class MaskedFile;

// A movie file open as FFmpeg reads it: each packet with the stamps its container gives, FFmpeg's
// own filled in where it gives none, its edits applied unless `unedited`. An AVI whose index
// contradicts its movie data (a chunk outside it, out of order or over another) is read in the
// data's order without the index (FFmpeg's demuxer would end at that entry, or read another chunk
// in its place).
class MovieInput {
public:
    // Null where the file cannot be read as a media file. `ownStamps`: FFmpeg fills in no stamp.
    // `probe`: the streams' parameters are found first (decoding a few packets of each), as a
    // decoder needs them; a reading of the packets alone needs none.
    static std::unique_ptr<MovieInput> Open(const std::string& path, bool unedited, bool ownStamps = false,
                                            bool probe = true);
    ~MovieInput();
    MovieInput(const MovieInput&) = delete;
    MovieInput& operator=(const MovieInput&) = delete;

    AVFormatContext* Format() const { return m_format; }
    bool Unedited() const { return m_unedited; }
    // The container keeps edits (an MP4 or QuickTime file).
    bool Edited() const;

private:
    MovieInput() = default;

    AVFormatContext* m_format = nullptr;
    std::unique_ptr<MaskedFile> m_masked;
    bool m_unedited = false;
};

// The streams a movie plays, by their index in the file.
struct MovieStreams {
    int video = -1;
    int audio = -1; // -1: none
    const AVCodec* audioCodec = nullptr;
};

// The rate a movie's sound decodes at, and the byte rate its decoder is told (0: the header's).
struct SoundSetting {
    int rate = 0;
    int64_t bitRate = 0; // bits a second
};

// How a movie plays, decided from a reading of its whole file before it plays.
struct MoviePlan {
    MovieSurvey survey;
    MovieTimeline timeline;
    bool unedited = false;    // its edits leave out what the other stream's packets around it keep
    SoundSetting sound;       // what its sound is decoded at (0: the header's)
    bool silentSound = false; // no rate decodes its sound: it plays as silence
    // The reading stopped short of the file's end (too many packets): later ones keep their stamps.
    bool partial = false;
};

// Reads the movie's file as `played` reads it, judges its times and fills *plan; false where
// `stopped` says so first, or the file cannot be read again.
bool PlanMovie(const std::string& path, const MovieInput& played, const MovieStreams& streams,
               const std::function<bool()>& stopped, MoviePlan* plan);

} // namespace yf::codec
