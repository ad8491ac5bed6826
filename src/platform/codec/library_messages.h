#pragma once

namespace yf::codec {

// FFmpeg's own log lines ("[mp2 @ 0x...] Header missing" for a damaged movie or music file) reach
// stderr only when `show` is true; the program's own lines about a file it refuses stay either
// way. Call before the first file is opened.
void ShowCodecLibraryMessages(bool show);

} // namespace yf::codec
