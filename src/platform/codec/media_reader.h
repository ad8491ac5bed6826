#pragma once
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/codec/music_decoder.h"

namespace yf::codec {

enum class MediaStatus { Opened, Started, Stopped, Closed, EndOfFile, Error };

// What a media reader reports to its user. OnSample and OnTime come from the reader's worker
// thread, OnStatus from the worker or from the calling thread.
class MediaReaderCallback {
public:
    virtual ~MediaReaderCallback() = default;
    virtual void OnStatus(MediaStatus status, int32_t result) = 0;
    // One piece of decoded PCM of the output, at `time` (100 ns units) for `duration`.
    virtual int32_t OnSample(uint32_t output, uint64_t time, uint64_t duration, const uint8_t* data,
                             uint32_t bytes) = 0;
    // Delivery has reached the time the user allowed; the user paces by answering with
    // DeliverTime (possibly after a sleep).
    virtual void OnTime(uint64_t time) = 0;
};

// Reads a music file as PCM with a user-provided clock: after Start it delivers the samples
// whose time lies below the time given by DeliverTime, then reports OnTime and waits for more.
// Every start decodes from the beginning of the file.
class MediaReader {
public:
    MediaReader() = default;
    ~MediaReader();
    MediaReader(const MediaReader&) = delete;
    MediaReader& operator=(const MediaReader&) = delete;

    // Opens the file; reports Opened with 0, or with E_FAIL when it cannot be read (also
    // returned).
    int32_t Open(const std::string& path, MediaReaderCallback* callback);
    // One output: the decoded PCM (44,100 Hz, 16 bits).
    uint32_t GetOutputCount() const { return m_decoder ? 1 : 0; }
    bool GetOutputFormat(uint32_t output, WaveFormat* format) const;
    // Starts delivery from time 0 on a worker; it reports Started first.
    int32_t Start();
    void DeliverTime(uint64_t time);
    // Ends delivery, waits for the worker and reports Stopped.
    int32_t Stop();
    // Stops, forgets the file and reports Closed.
    int32_t Close();

private:
    void WorkerMain();

    std::string m_path;
    MediaReaderCallback* m_callback = nullptr;
    std::unique_ptr<MusicDecoder> m_decoder;
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    uint64_t m_deliverUntil = 0; // under m_mutex
    bool m_stop = false;         // under m_mutex
};

} // namespace yf::codec
