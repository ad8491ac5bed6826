/*
 * Passes each wrapped value to the archive, which reads or writes it.
 */
#include "game/saves/archive_value.h"

int32_t YFArchiveInt::Serialize(YFBinaryArchive& archive) {
    return archive.SerializeInt(&m_value);
}

int32_t YFArchiveString::Serialize(YFBinaryArchive& archive) {
    return archive.SerializeString(&m_value, kArchiveMaxString);
}
