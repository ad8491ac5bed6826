#include "engine/anim/anim_sequence.h"

#include <cmath>
#include <limits>

namespace {

constexpr const char* kAnimSequenceTag = "YFANIMSEQ";
constexpr double kTimeTolerance = 0.00001;

// t wrapped into one period when it runs past it; a period of 0 (or a broken one) does not wrap.
double WrapPast(double t, double period) {
    if (!(period > 0.0) || !(t > period) || !std::isfinite(t))
        return t;
    return t - period * std::trunc(t / period);
}

// Integer part of v as a 32-bit frame offset, saturated so that damaged data cannot overflow.
int64_t TruncToFrameOffset(double v) {
    if (std::isnan(v))
        return 0;
    constexpr double kLimit = static_cast<double>(std::numeric_limits<int32_t>::max());
    if (v >= kLimit)
        return std::numeric_limits<int32_t>::max();
    if (v <= -kLimit)
        return -std::numeric_limits<int32_t>::max();
    return static_cast<int64_t>(std::trunc(v));
}

// Serializes an owned list of records: the count, then each record. Loading replaces the list,
// adding each element only once it has been read whole.
template <typename T>
void SerializeOwnedList(YFBinaryArchive& archive, std::vector<std::unique_ptr<T>>& list) {
    if (archive.IsStoring()) {
        int32_t count = static_cast<int32_t>(list.size());
        archive.SerializeInt(&count);
        for (auto& element : list)
            element->Serialize(archive);
        return;
    }
    list.clear();
    int32_t count = 0;
    archive.SerializeInt(&count);
    for (int32_t i = 0; i < count; ++i) {
        auto element = std::make_unique<T>();
        element->Serialize(archive);
        list.push_back(std::move(element));
    }
}

} // namespace

int32_t YFAnimSeqStep::Serialize(YFBinaryArchive& archive) {
    archive.SerializeString(&m_stepName, kArchiveMaxString);
    archive.SerializeString(&m_objectName, kArchiveMaxString);
    archive.SerializeString(&m_animName, kArchiveMaxString);
    archive.SerializeFloat(&m_startFrame);
    archive.SerializeFloat(&m_length);
    archive.SerializeInt(&m_firstFrame);
    archive.SerializeInt(&m_lastFrame);
    archive.SerializeFloat(&m_fps);
    archive.SerializeBool(&m_loop);
    return archive.IsFailed() ? -1 : 1;
}

bool YFAnimSeqStep::IsActiveAt(double g) const {
    const double start = m_startFrame / kAnimFramesPerSecond;
    const double length = m_length / kAnimFramesPerSecond;
    return start - kTimeTolerance <= g && g <= start + length + kTimeTolerance;
}

int32_t YFAnimSeqStep::FrameAt(double g) const {
    const double length = m_length / kAnimFramesPerSecond;
    double h = g - m_startFrame / kAnimFramesPerSecond;
    if (m_loop)
        h = WrapPast(h, length);
    const int64_t offset = TruncToFrameOffset(m_fps * h + 0.5);
    const int64_t frame = m_firstFrame + offset;
    if (frame <= m_lastFrame)
        return static_cast<int32_t>(frame);
    const int64_t span = static_cast<int64_t>(m_lastFrame) - m_firstFrame + 1;
    // A last frame below the first leaves nothing to wrap over: stay on the last.
    if (m_loop && span > 1)
        return static_cast<int32_t>(m_firstFrame + offset % span);
    return m_lastFrame;
}

int32_t YFAnimSeqMarker::Serialize(YFBinaryArchive& archive) {
    archive.SerializeString(&m_name, kArchiveMaxString);
    archive.SerializeString(&m_secondText, kArchiveMaxString);
    archive.SerializeString(&m_thirdText, kArchiveMaxString);
    archive.SerializeFloat(&m_startFrame);
    archive.SerializeFloat(&m_length);
    return archive.IsFailed() ? -1 : 1;
}

double YFAnimSeqMarker::StartTime(double t0, float sequenceStartFrame) const {
    return t0 + (m_startFrame - sequenceStartFrame) / kAnimFramesPerSecond;
}

int32_t YFAnimSequence::Serialize(YFBinaryArchive& archive) {
    archive.SerializeTag(kAnimSequenceTag);
    archive.SerializeString(&m_name, kArchiveMaxString);
    archive.SerializeFloat(&m_length);
    archive.SerializeFloat(&m_startFrame);
    archive.SerializeBool(&m_loop);
    SerializeOwnedList(archive, m_steps);
    SerializeOwnedList(archive, m_markers);
    return archive.IsFailed() ? -1 : 1;
}

double YFAnimSequence::LocalTime(double t, double t0) const {
    const double local = t - (t0 - m_startFrame / kAnimFramesPerSecond);
    return m_loop ? WrapPast(local, m_length / kAnimFramesPerSecond) : local;
}
