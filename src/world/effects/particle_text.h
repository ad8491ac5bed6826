#pragma once
#include <cstdint>
#include <string>

#include "world/effects/particle_params.h"

// The particle parameter text: Shift-JIS lines of one Japanese key and its values each
// ("寿命 2.5"), "#" lines are comments. Event scripts, the battle and the map build their particle
// effects from such texts; the particle tool writes and reads them.

// The line that starts at *offset of the zero-terminated text, without its line end (a line feed,
// or a carriage return and a line feed), into `line` (at most capacity - 1 bytes, terminated; the
// rest of a longer line is skipped, and a two-byte character is never split). Advances *offset
// past the line end: 1, or 0 (nothing changed) at the end of the text.
int32_t ReadParticleTextLine(const char* text, char* line, int32_t capacity, int32_t* offset);

// The next token of the zero-terminated line from *offset on (blanks, tabs and line ends
// separate tokens) into `token` (at most capacity - 1 bytes, terminated). Advances *offset past
// the token and one separator: 1, or 0 when only separators are left.
int32_t ReadParticleToken(const char* line, char* token, int32_t capacity, int32_t* offset);

// Stores the value of every key the text names into its output; everything else keeps what the
// caller put in. Unknown keys, missing values and words that are no number pass over silently.
void ParseParticleParams(YFParticleEmitParams& emit, YFParticleParams& params, std::string& texturePath,
                         std::string& textureFile, int32_t& blendType, const std::string& text);

// The text the particle tool writes: every key of the parser, one per line with its values
// ("%8.3f" floats, "%08lx" colours, words for the flags, the timing and the blend), each line
// ending with a carriage return and a line feed. Parsing it gives the same parameters back, the
// floats to three decimals (a timing type outside 0 to 2 is written "other" and not read back).
std::string WriteParticleParams(const YFParticleEmitParams& emit, const YFParticleParams& params,
                                const std::string& texturePath, const std::string& textureFile,
                                int32_t blendType);
