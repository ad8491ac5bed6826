#include "platform/codec/library_messages.h"

extern "C" {
#include <libavutil/log.h>
}

namespace yf::codec {

void ShowCodecLibraryMessages(bool show) {
    // The libraries print at their default level (warnings and errors among them) unless told not to.
    av_log_set_level(show ? AV_LOG_INFO : AV_LOG_QUIET);
}

} // namespace yf::codec
