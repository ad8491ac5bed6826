// datakit wave: compresses a sound file into the wave records (".wvc") that voices and sound
// effects are read from.
#include <cstdio>
#include <string>
#include <vector>

#include "audio/wave_file.h"
#include "command.h"
#include "io/file_streams.h"
#include "platform/codec/library_messages.h"
#include "platform/codec/music_decoder.h"
#include "platform/codec/wave_encoder.h"

namespace datakit {
namespace {

constexpr const char* kName = "wave";

const char* kUsage = "usage: datakit wave [--codec ima|ms|pcm] [--mono] [--debug-log] IN OUT\n"
                     "\n"
                     "Compresses the sound file IN (WAV or anything FFmpeg reads; resampled to 44,100 Hz\n"
                     "16-bit) into the wave record OUT. --codec chooses IMA ADPCM (the default), MS ADPCM\n"
                     "or plain PCM; --mono mixes stereo down to one channel, as the voice and effect\n"
                     "buffers play them. A damaged stretch of IN is written as silence of its length;\n"
                     "--debug-log shows FFmpeg's own lines about it on stderr.\n";

int RunWave(const std::vector<std::string>& args) {
    uint16_t tag = yf::codec::kWaveFormatImaAdpcm;
    bool mono = false;
    bool debugLog = false;
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        // Options and file names may come in any order, and a later --codec overrides an earlier
        // one. The ++i steps over the value, so that it is not taken for a file name.
        if (args[i] == "--codec" && i + 1 < args.size()) {
            const std::string& codec = args[++i];
            if (codec == "ima")
                tag = yf::codec::kWaveFormatImaAdpcm;
            else if (codec == "ms")
                tag = yf::codec::kWaveFormatMsAdpcm;
            else if (codec == "pcm")
                tag = yf::codec::kWaveFormatPcm;
            else
                return Fail(kName, "unknown codec '" + codec + "' (ima, ms or pcm)");
        } else if (args[i] == "--mono") {
            mono = true;
        } else if (args[i] == "--debug-log") {
            debugLog = true;
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2)
        return Fail(kName, "expects IN and OUT (see 'datakit wave --help')");

    // Set before Open, so that the choice already holds while the file is being opened.
    yf::codec::ShowCodecLibraryMessages(debugLog);
    std::string error;
    auto decoder = yf::codec::MusicDecoder::Open(files[0], &error);
    if (!decoder)
        return Fail(kName, "cannot read '" + files[0] + "': " + error);
    std::vector<uint8_t> pcm, piece;
    for (;;) {
        // A negative result is an error, 0 marks the last call and anything above 0 means to go
        // on. The piece is appended before 0 is tested, so what the last call delivers is kept.
        int rc = decoder->ReadPiece(&piece);
        if (rc < 0)
            return Fail(kName, "cannot decode '" + files[0] + "' (damaged or cut short)");
        pcm.insert(pcm.end(), piece.begin(), piece.end());
        if (rc == 0)
            break;
    }
    yf::codec::WaveFormat format = decoder->OutputFormat();
    // A stereo frame is four bytes: left, then right, 16 bits each with the low byte first. Input
    // with one channel skips this step.
    if (mono && format.channels == 2) {
        std::vector<uint8_t> down(pcm.size() / 2);
        for (size_t i = 0; i + 3 < pcm.size(); i += 4) {
            // The cast to int16_t restores the sign, and the sum is formed in int, where two
            // 16-bit samples cannot overflow. Left 1000 (E8 03) and right -200 (38 FF) give 400,
            // stored as 90 01. The frame at i = 4 lands at 2, since an output frame is half as
            // long.
            int l = static_cast<int16_t>(pcm[i] | (pcm[i + 1] << 8));
            int r = static_cast<int16_t>(pcm[i + 2] | (pcm[i + 3] << 8));
            int16_t m = static_cast<int16_t>((l + r) / 2);
            down[i / 2] = static_cast<uint8_t>(m & 0xFF);
            down[i / 2 + 1] = static_cast<uint8_t>((static_cast<uint16_t>(m) >> 8) & 0xFF);
        }
        pcm.swap(down);
        // The format must change with the data, or the encoder would take the mixed samples for
        // left and right pairs.
        format = yf::codec::WaveFormat::Pcm(1, format.samplesPerSec, 16);
    }
    if (pcm.empty())
        return Fail(kName, "'" + files[0] + "' holds no audio");

    yf::codec::WaveFormat stored;
    std::vector<uint8_t> data;
    // format describes the PCM going in; stored receives the format of the encoded data and goes
    // into the record with it.
    if (!yf::codec::EncodeWave(format, pcm, tag, &stored, &data, &error))
        return Fail(kName, error);
    YFWaveFile record;
    record.SetData(stored, std::move(data));

    FILE* file = std::fopen(files[1].c_str(), "wb");
    if (!file)
        return Fail(kName, "cannot write '" + files[1] + "'");
    bool ok = true;
    // A failed write shows as a YFFileException or as a result other than 1. Both end in ok, so
    // the file is still closed and removed below.
    try {
        YFFileOutputStream stream(file);
        YFBinaryArchive archive(stream);
        ok = record.Serialize(archive) == 1;
    } catch (const YFFileException&) {
        ok = false;
    }
    // fclose stands first so that it runs even when ok is already false. Its result counts, as
    // buffered bytes may fail to reach the disk only now.
    ok = std::fclose(file) == 0 && ok;
    if (!ok) {
        std::remove(files[1].c_str());
        return Fail(kName, "cannot write '" + files[1] + "'");
    }
    return 0;
}

const Registrar s_wave({kName, "compress a sound file into a wave record (.wvc)", kUsage, RunWave});

} // namespace
} // namespace datakit
