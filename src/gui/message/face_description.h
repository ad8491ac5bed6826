#pragma once
#include <string>
#include <string_view>

class YFFaceConfig;

namespace yf {

// Reads the text description of the face configuration that the tools turn into
// "faceconfig.dat". One statement a line; '#' starts a comment; words are separated by blanks,
// a word with blanks is written in double quotes. Indentation is free.
//
//   face NAME picture=FILE [group=G] [label=T] [blink=F]
//     base  src=X,Y size=W,H [at=X,Y]
//     eye   src=X,Y size=W,H [at=X,Y] [time=F]
//     eye   empty [time=F]
//     mouth src=X,Y size=W,H [at=X,Y] [time=F]
//     mouth empty [time=F]
//
// base, eye and mouth belong to the face above them; eye and mouth frames play in the order
// written. src is the chip's top-left in the picture, size its size (in the picture and on the
// screen), at its place in the face window; time is the frame's seconds (0.1 when not given);
// an empty frame shows the base picture alone. blink is the longest pause between blinks
// (7 when not given); group is the picture's texture group ("face" when not given). A face
// without base is stored without one (it then shows nothing). Face names must be unique.
//
// True with config replaced by the description; false with "line N: reason" in *error and
// config emptied.
bool ParseFaceDescription(std::string_view text, YFFaceConfig& config, std::string* error = nullptr);

// Writes the configuration to the file through a temporary file, so that a failed write leaves
// no half file: true, or false with the reason.
bool SaveFaceConfig(YFFaceConfig& config, const std::string& path, std::string* error = nullptr);

} // namespace yf
