#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "io/binary_archive.h"

// Sequence, step and marker frames count at 30 per second.
constexpr double kAnimFramesPerSecond = 30.0;
// The marker name that gives a character an after-image (compared exactly).
constexpr const char* kAfterImageMarkerName = "zanzou";

// One animated part of a sequence: which render object shows which of its animations, when, and
// how the sequence's time maps to that animation's frame numbers. A record without a tag.
class YFAnimSeqStep : public YFSerializable {
public:
    ~YFAnimSeqStep() override = default;
    // -1 when the archive has failed, else 1.
    int32_t Serialize(YFBinaryArchive& archive) override;
    virtual void Spare(int32_t) {}

    // Whether the step is shown at the sequence's local time g (seconds), with a tolerance of
    // 0.00001 s at both ends.
    bool IsActiveAt(double g) const;
    // The animation frame shown at local time g: the step's own time, wrapped by its length when
    // it loops, turned into a frame offset from the first frame; past the last frame a looping
    // step wraps its frame numbers, any other stays on the last.
    int32_t FrameAt(double g) const;

    std::string m_stepName;   // kept, not interpreted
    std::string m_objectName; // the reference manager's render object
    std::string m_animName;   // the animation of that object
    float m_startFrame = 0.0f;
    float m_length = 0.0f; // sequence frames for which the step is active
    int32_t m_firstFrame = 0;
    int32_t m_lastFrame = 0;
    float m_fps = 30.0f; // animation frames per second of the step's own time
    bool m_loop = false;
};

// A named span of a sequence; "zanzou" is a character's after-image, other names are kept. A
// record without a tag.
class YFAnimSeqMarker : public YFSerializable {
public:
    ~YFAnimSeqMarker() override = default;
    // -1 when the archive has failed, else 1.
    int32_t Serialize(YFBinaryArchive& archive) override;
    virtual void Spare(int32_t) {}

    bool IsAfterImage() const { return m_name == kAfterImageMarkerName; }
    // When the marker starts, in seconds, for a sequence started at t0 whose time begins at
    // sequenceStartFrame; it lasts m_length / 30 seconds.
    double StartTime(double t0, float sequenceStartFrame) const;
    double Duration() const { return m_length / kAnimFramesPerSecond; }

    std::string m_name;
    std::string m_secondText; // kept, not interpreted
    std::string m_thirdText;  // kept, not interpreted
    float m_startFrame = 0.0f;
    float m_length = 0.0f;
};

// A timed script of steps and markers played on a character (record "YFANIMSEQ").
class YFAnimSequence : public YFSerializable {
public:
    YFAnimSequence() = default;
    YFAnimSequence(const YFAnimSequence&) = delete;
    YFAnimSequence& operator=(const YFAnimSequence&) = delete;
    ~YFAnimSequence() override = default;

    // Loading replaces the steps and the markers.
    int32_t Serialize(YFBinaryArchive& archive) override;
    virtual void Spare(int32_t) {}

    // The sequence's local time, in seconds, at time t for a sequence started at t0: starts at
    // the start frame's time and, when the sequence loops, wraps with its length.
    double LocalTime(double t, double t0) const;

    std::string m_name;        // the same as its key in the game data
    float m_length = 0.0f;     // frames
    float m_startFrame = 0.0f; // frame at which the sequence's time starts
    bool m_loop = false;
    std::vector<std::unique_ptr<YFAnimSeqStep>> m_steps;
    std::vector<std::unique_ptr<YFAnimSeqMarker>> m_markers;
};
