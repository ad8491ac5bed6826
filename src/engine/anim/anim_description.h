#pragma once
#include <string>
#include <string_view>

#include "engine/anim/game_data.h"

namespace yf {

// Reads the text description of the animation game data that the tools turn into
// "cfgmodel.dat". One statement a line; '#' starts a comment; words are separated by blanks and
// a word with blanks is written in double quotes (\" and \\ inside). Indentation is free.
//
//   object NAME [text2=T] [text3=T] [value=F]
//     base NAME [text2=T] [value=I] [flag=0|1]
//     anim NAME [text2=T] [value=I] [flag=0|1]
//   sequence NAME length=F [start=F] [loop]
//     step NAME object=NAME anim=NAME start=F length=F first=I last=I [fps=F] [loop]
//     marker NAME start=F length=F [text2=T] [text3=T]
//
// base and anim belong to the object above them, step and marker to the sequence above them.
// Objects and sequences are listed under their own names, in the order written. Frames count
// at 30 per second. Names of objects, of sequences and of one object's animations must be
// unique. Texts are kept byte for byte.
//
// True with data replaced by the description; false with "line N: reason" in *error and data
// emptied.
bool ParseAnimDescription(std::string_view text, YFGameData& data, std::string* error = nullptr);

} // namespace yf
