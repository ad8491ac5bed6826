// Writes fuzz seeds of the formats the demo data has no file of, each with the system's own
// writer (media with the ffmpeg tool, as the demo's movie and music are made):
// `yf_fuzz_seed_writer OUTDIR [MUSICDIR [MOVIE [TIMEDDIR]]]` fills OUTDIR/<target>/; with the demo's
// music folder as built (build/<preset>/game/data/bgm) it adds slices of the damaged demo music the
// codec tests play and the title's start with its first data packet zeroed, with the demo's
// opening movie as built (build/<preset>/game/data/movie/opening.mpg) a slice of it with a damaged
// time stamp, and with the timed movies as built (build/<preset>/tests/timed_movies) those
// legitimate movies of variable picture rate whole and the damage sweep's movies with their worst
// bits flipped. The seeds kept in corpus/ were made by it; run
// it again when a format changes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "audio/wave_file.h"
#include "engine/model/height_map.h"
#include "game/data/battle_data.h"
#include "game/data/battle_files.h"
#include "game/data/battle_map_file.h"
#include "game/rules/battle_field.h"
#include "game/saves/flag_store.h"
#include "game/saves/save_files.h"
#include "gui/message/face_config.h"
#include "io/file_streams.h"
#include "io/game_path.h"
#include "io/scramble_keys.h"
#include "io/scrambled_streams.h"
#include "media_fixtures.h"
#include "platform/codec/wave_encoder.h"
#include "runtime/lua_adapter.h"

namespace fs = std::filesystem;

namespace {

fs::path g_out;

std::vector<uint8_t> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Put(const std::string& target, const std::string& name, const std::vector<uint8_t>& bytes) {
    fs::create_directories(g_out / target);
    std::ofstream out(g_out / target / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::printf("%s/%s: %zu bytes\n", target.c_str(), name.c_str(), bytes.size());
}

// Writes a record through a plain or scrambled archive into a scratch file and returns its bytes.
template <typename Write> std::vector<uint8_t> Archived(bool scrambled, uint32_t key, const Write& write) {
    const fs::path scratch = fs::temp_directory_path() / "yf-seed.tmp";
    FILE* file = std::fopen(scratch.c_str(), "wb");
    {
        YFScrambledFileOutputStream scrambledStream(file, key);
        YFFileOutputStream plainStream(file);
        YFBinaryArchive archive(scrambled ? static_cast<YFOutputStream&>(scrambledStream)
                                          : static_cast<YFOutputStream&>(plainStream));
        write(archive);
    }
    std::fclose(file);
    std::vector<uint8_t> bytes = ReadAll(scratch);
    fs::remove(scratch);
    return bytes;
}

void BattleSeeds(YFQmBattleData& game) {
    YFQmBattleField* field = game.BattleField();
    field->Grid()->SetTerrain(3, 4, 2);
    field->Unit(1)->m_startX = 5;
    field->Unit(1)->m_startY = 6;
    Put("battle_map", "map-32x32",
        Archived(false, 0, [&](YFBinaryArchive& a) { YFQmBattleMapFile::SerializeMap(a, field); }));
    Put("unit_params", "unit-set",
        Archived(false, 0, [&](YFBinaryArchive& a) { field->SerializeUnitSet(a); }));
    Put("unit_params", "unit-record", Archived(false, 0, [&](YFBinaryArchive& a) {
            YFQmBattleFiles::WriteUnitParamRecord(a, field->Unit(1));
        }));
}

void SaveSeeds(YFQmBattleData& game) {
    YFQmFlagStore::Instance().InitGameInt("scenario", 3);
    YFQmFlagStore::Instance().InitSystemInt("clear", 1);
    YFQmFlagStore::Instance().InitSystemString("name", "seed");
    WriteSaveFile(game, yf::SaveFileName(0));
    Put("save_file", "save01", ReadAll(yf::GetGameRoot() + "/savedata/save01.dat"));
    WriteSystemFile();
    Put("system_file", "system", ReadAll(yf::GetGameRoot() + "/system.dat"));
}

// Codes at and beyond the ends of their tables, as files and saves may hold them: a unit set whose
// slots hold them one table at a time, and a save whose party holds them with kinds outside the
// kind tables.
void CodeSeeds(YFQmBattleData& game) {
    YFQmBattleField* field = game.BattleField();
    const int16_t codes[] = {-1, 150, 32767, -32768};
    for (int slot = 0; slot < YFQmBattleField::kUnitCount; ++slot) {
        YFQmUnitParam& u = *field->Unit(slot);
        const int16_t code = codes[slot % 4];
        u.m_weapon = slot % 4 == 0 ? 100 : code;
        u.m_armor = slot % 4 == 0 ? 30 : code;
        u.m_accessory = code;
        u.m_jewel = slot % 4 == 0 ? 20 : code;
        u.m_attribute = slot % 4 == 0 ? 7 : code;
        u.m_class = slot % 4 == 0 ? 5 : code;
        u.m_weaponKind = slot % 4 == 0 ? 6 : code;
        u.m_magicCapable = 1;
        for (int16_t& spell : u.m_spells)
            spell = slot % 4 == 0 ? 20 : code;
        for (int16_t& skill : u.m_skills)
            skill = slot % 4 == 0 ? 17 : code;
    }
    Put("unit_params", "unit-set-codes",
        Archived(false, 0, [&](YFBinaryArchive& a) { field->SerializeUnitSet(a); }));
    game.StoreParamsStockEntry("coded", field->Unit(3));
    YFQmParamsStockEntry* entry = game.ParamsStock().Find("coded");
    for (const int32_t kind : {0, 6, -1, 150})
        entry->m_weaponKinds.emplace_back(kind);
    for (const int32_t kind : {2, -1, 32767})
        entry->m_armorKinds.emplace_back(kind);
    WriteSaveFile(game, yf::SaveFileName(1));
    Put("save_file", "save02-codes", ReadAll(yf::GetGameRoot() + "/savedata/save02.dat"));
}

void WaveSeeds() {
    using namespace yf::codec;
    const WaveFormat pcmFormat = WaveFormat::Pcm(1, 22050, 16);
    std::vector<uint8_t> pcm;
    for (int i = 0; i < 2048; ++i) {
        const auto s = static_cast<int16_t>(8000 * std::sin(i * 0.05));
        pcm.push_back(static_cast<uint8_t>(s));
        pcm.push_back(static_cast<uint8_t>(s >> 8));
    }
    for (auto [tag, name] :
         {std::pair{kWaveFormatImaAdpcm, "ima"}, {kWaveFormatMsAdpcm, "ms"}, {kWaveFormatPcm, "pcm"}}) {
        WaveFormat format;
        std::vector<uint8_t> data;
        if (!EncodeWave(pcmFormat, pcm, tag, &format, &data, nullptr))
            continue;
        YFWaveFile record;
        record.SetData(format, data);
        Put("wave_file", name, Archived(false, 0, [&](YFBinaryArchive& a) { record.Serialize(a); }));
    }
}

void HeightMapSeed() {
    YFHeightMap map;
    const float a[3] = {0, 0, 1}, b[3] = {10, 0, 2}, c[3] = {0, 10, 3}, d[3] = {10, 10, 4};
    map.SetTriangles({YFHeightTriangle(a, b, c), YFHeightTriangle(b, d, c)});
    map.m_name = "ground";
    map.m_scale = 2.0f;
    map.m_offsetX = -5.0f;
    Put("height_map", "two-triangles", Archived(false, 0, [&](YFBinaryArchive& ar) { map.Serialize(ar); }));
}

void FaceConfigSeed() {
    YFFaceConfig config;
    auto face = std::make_unique<YFFaceEmotion>();
    face->m_eyeChips.push_back(std::make_unique<YFFaceChip>());
    face->m_mouthChips.push_back(std::make_unique<YFFaceChip>());
    face->m_mouthChips.back()->m_bEmpty = true;
    face->m_strLabel = "smile";
    face->m_strPictureFile = "face01.pic";
    face->m_pBaseChip = std::make_unique<YFFaceChip>();
    config.AddFace(std::move(face), "hero");
    config.AddFace(std::make_unique<YFFaceEmotion>(), "plain");
    Put("face_config", "two-faces", Archived(false, 0, [&](YFBinaryArchive& a) { config.Serialize(a); }));
}

// The program reads an int, a long string, a block, 5 checked bytes and 4 coded bytes.
void StreamSeed() {
    const std::vector<uint8_t> program = {7, 0x01, 0x85, 0x06, 0x07, 5, 0x08, 4};
    for (auto [key, name] :
         {std::pair{yf::kPackDirectoryStartKey, "pack-key"}, {yf::kSaveFileStartKey, "save-key"}}) {
        const fs::path scratch = fs::temp_directory_path() / "yf-seed.tmp";
        FILE* file = std::fopen(scratch.c_str(), "wb");
        YFScrambledFileOutputStream out(file, key);
        const int32_t number = 42;
        const std::string text = "scrambled";
        const std::vector<uint8_t> block = {1, 2, 3};
        const uint8_t bytes[5] = {9, 8, 7, 6, 5};
        out.WriteInt(&number);
        out.WriteString(&text);
        out.WriteBlock(&block);
        out.WriteBytes(bytes, 5);
        out.WriteCodedBytes(bytes, 4);
        std::fclose(file);
        std::vector<uint8_t> seed = program;
        const std::vector<uint8_t> body = ReadAll(scratch);
        seed.insert(seed.end(), body.begin(), body.end());
        fs::remove(scratch);
        Put("scrambled_streams", name, seed);
    }
}

int Writer(lua_State*, const void* p, size_t size, void* ud) {
    auto* out = static_cast<std::vector<uint8_t>*>(ud);
    out->insert(out->end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + size);
    return 0;
}

void BytecodeSeed() {
    lua_State* L = yf::lua::Open(0);
    const char* source =
        "local t = {1, 2, 'three'}\nfunction event(x) return t[1] + (x or 0) end\nreturn event\n";
    std::vector<uint8_t> chunk;
    if (luaL_loadstring(L, source) == 0)
        lua_dump(L, Writer, &chunk);
    yf::lua::Close(L);
    Put("script_loader", "bytecode", chunk);
}

// One seed of parts made one by one and laid end to end, so that the stream changes shape where
// a part ends (as a spliced or damaged file does); each part's arguments end before its output.
void Spliced(const std::string& name, const std::vector<std::vector<std::string>>& parts) {
    const fs::path scratch = fs::temp_directory_path() / "yf-seed-spliced";
    if (!yf::test::MakeSpliced(scratch.string(), parts)) {
        std::fprintf(stderr, "media_decoders/%s: ffmpeg failed\n", name.c_str());
        return;
    }
    Put("media_decoders", name, ReadAll(scratch));
    fs::remove(scratch);
}

// Media whose sound changes channel layout, sample format or rate part-way, and whose pictures
// change size: every frame must be converted as what it is.
void MediaSeeds() {
    const auto tone = [](const char* seconds, const char* rate) {
        return std::string("sine=f=440:d=") + seconds + ":sample_rate=" + rate;
    };
    const auto picture = [](const char* colour, const char* size, const char* rate, const char* seconds) {
        return std::string("color=c=") + colour + ":s=" + size + ":r=" + rate + ":d=" + seconds;
    };
    // MPEG audio: stereo at 44.1 kHz, mono at 22.05 kHz, stereo at 48 kHz.
    Spliced(
        "change-layout-rate.mp2",
        {{"-f", "lavfi", "-i", tone("0.1", "44100"), "-ac", "2", "-c:a", "mp2", "-b:a", "64k", "-f", "mp2"},
         {"-f", "lavfi", "-i", tone("0.1", "22050"), "-ac", "1", "-c:a", "mp2", "-b:a", "64k", "-f", "mp2"},
         {"-f", "lavfi", "-i", tone("0.1", "48000"), "-ac", "2", "-c:a", "mp2", "-b:a", "64k", "-f", "mp2"}});
    // An MPEG movie: 32 x 32 pictures with stereo sound at 44.1 kHz, then 16 x 16 with mono at
    // 22.05 kHz.
    Spliced("change-layout-rate-size.mpg", {{"-f", "lavfi", "-i", picture("red", "32x32", "30", "0.2"), "-f",
                                             "lavfi", "-i", tone("0.2", "44100"), "-ac", "2", "-c:a", "mp2",
                                             "-b:a", "64k", "-c:v", "mpeg1video", "-f", "mpeg"},
                                            {"-f", "lavfi", "-i", picture("blue", "16x16", "30", "0.2"), "-f",
                                             "lavfi", "-i", tone("0.2", "22050"), "-ac", "1", "-c:a", "mp2",
                                             "-b:a", "64k", "-c:v", "mpeg1video", "-f", "mpeg"}});
    // A transport stream whose SMPTE 302M sound turns from 16-bit stereo to 24-bit (32-bit
    // samples) four-channel, its pictures from 32 x 32 to 16 x 16.
    Spliced("change-format-layout-size.ts",
            {{"-f", "lavfi", "-i", picture("red", "32x32", "25", "0.08"), "-f", "lavfi", "-i",
              tone("0.04", "48000"), "-ac", "2", "-c:a", "s302m", "-strict", "-2", "-c:v", "mpeg1video", "-f",
              "mpegts"},
             {"-f",   "lavfi",      "-i",          picture("blue", "16x16", "25", "0.08"),
              "-f",   "lavfi",      "-i",          tone("0.02", "48000"),
              "-ac",  "4",          "-sample_fmt", "s32",
              "-c:a", "s302m",      "-strict",     "-2",
              "-c:v", "mpeg1video", "-f",          "mpegts"}});
}

// The demo's music damaged part-way, as the codec tests make it: the file's header and the few
// packets around the damage, so that a seed decodes, is refused, and decodes again.
void DamagedMusicSeeds(const std::string& musicFolder) {
    for (const yf::test::DamagedMusic& damage : yf::test::DamagedDemoMusic()) {
        const std::vector<uint8_t> bytes = yf::test::MakeDamagedMusic(damage, musicFolder);
        size_t first = 0, size = 0;
        if (bytes.empty() || !yf::test::AsfPacketLayout(bytes, &first, &size) || damage.offset < first) {
            std::fprintf(stderr, "media_decoders: no %s in %s\n", damage.name, musicFolder.c_str());
            continue;
        }
        const size_t damaged = (damage.offset - first) / size;
        const size_t from = first + (damaged >= 2 ? damaged - 2 : 0) * size;
        const size_t to = std::min(bytes.size(), first + (damaged + 3) * size);
        std::vector<uint8_t> seed(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(first));
        seed.insert(seed.end(), bytes.begin() + static_cast<std::ptrdiff_t>(from),
                    bytes.begin() + static_cast<std::ptrdiff_t>(to));
        Put("media_decoders",
            std::string("damaged-") + std::string(damage.name).substr(0, 5) +
                (damage.flipBits ? "-flipped-" : "-zeroed-") + std::to_string(damage.count) + ".wma",
            seed);
    }
}

// The title music's header and first four data packets, the first zeroed: the piece's start is
// lost, and the stamps of the packets read say how much.
void LostStartMusicSeed(const std::string& musicFolder) {
    std::vector<uint8_t> bytes = ReadAll(fs::path(musicFolder) / "BGM01.wma");
    size_t first = 0, size = 0;
    if (!yf::test::AsfPacketLayout(bytes, &first, &size) || bytes.size() < first + 4 * size) {
        std::fprintf(stderr, "media_decoders: no BGM01.wma in %s\n", musicFolder.c_str());
        return;
    }
    bytes.resize(first + 4 * size);
    std::fill_n(bytes.begin() + static_cast<std::ptrdiff_t>(first), size, uint8_t{0});
    Put("media_decoders", "lost-start-BGM01-first-packet-zeroed.wma", bytes);
}

// The legitimate movies whose pictures the codec tests time: a 3 s still, holds and a slide show
// in MP4, AVI and ASF.
void TimedMovieSeeds(const std::string& timedFolder) {
    for (const char* kind : {"still", "slides"})
        for (const char* container : {"mp4", "avi", "asf"}) {
            const std::string name = std::string(kind) + "." + container;
            const std::vector<uint8_t> bytes = ReadAll(fs::path(timedFolder) / name);
            if (bytes.empty())
                std::fprintf(stderr, "media_decoders: no %s in %s\n", name.c_str(), timedFolder.c_str());
            else
                Put("media_decoders", "timed-" + name, bytes);
        }
}

// The damage sweep's movies with the bit of their times that held a picture longest flipped (as
// the codec tests' one-bit sweep damages them): an AVI's video scale (hours between pictures, the
// highest bit and the one that makes 3 s last about 70 minutes), the first stamp of a silent
// program stream whose times start at 1 h (46.6 s early, the second picture waiting for it; its
// first 48 KB) and an MP4's first sample delta (0). And those of the sweep's damage that came
// closest to the bound or broke it: an MP4's composition offset of two pictures 0.53 s late (15
// pictures after them unshown); of the 20 s movies, an MP4's sound time scale 2^31 larger (its
// sound over at once; the movie ends at 10 s), an AVI's video rate of 62 (the pictures over by
// 9.7 s, the last held to the sound's end) and an AVI's sound scale of 96 for 64 (the sound half as
// long again).
void SweepSeeds(const std::string& timedFolder) {
    struct Damage {
        const char* movie;
        std::vector<yf::test::TimeField> (*fields)(const std::vector<uint8_t>& file);
        const char* field;
        int bit;
        const char* seed;
        size_t bytes; // kept from the start; 0 all
    };
    const Damage damages[] = {
        {"sweep.avi", yf::test::AviTimeFields, "strh scale", 31, "sweep-avi-scale-bit31.avi", 0},
        {"sweep.avi", yf::test::AviTimeFields, "strh scale", 17, "sweep-avi-scale-bit17.avi", 0},
        {"sweep-silent-1h.mpg", yf::test::PictureStampFields, "first picture's PTS", 22,
         "sweep-silent-1h-first-pts-bit22.mpg", 49152},
        {"sweep.mp4", yf::test::Mp4TimeBaseFields, "first stts entry's delta", 9,
         "sweep-mp4-first-delta-bit9.mp4", 0},
        {"sweep-bframes.mp4", yf::test::CompositionOffsetFields, "middle ctts entry's offset", 13,
         "sweep-bframes-middle-ctts-offset-bit13.mp4", 0},
        {"sweep20.mp4", yf::test::SoundTimeBaseFields, "sound mdhd time scale", 31,
         "sweep20-mp4-sound-time-scale-bit31.mp4", 0},
        {"sweep20.avi", yf::test::AviTimeFields, "strh rate", 5, "sweep20-avi-rate-bit5.avi", 0},
        {"sweep20.avi", yf::test::SoundTimeBaseFields, "sound strh scale", 5,
         "sweep20-avi-sound-scale-bit5.avi", 0},
    };
    for (const Damage& damage : damages) {
        std::vector<uint8_t> bytes = ReadAll(fs::path(timedFolder) / damage.movie);
        const std::vector<yf::test::TimeField> fields = damage.fields(bytes);
        const auto field = std::find_if(fields.begin(), fields.end(),
                                        [&](const yf::test::TimeField& f) { return f.name == damage.field; });
        if (field == fields.end()) {
            std::fprintf(stderr, "media_decoders: no %s in %s\n", damage.field, damage.movie);
            continue;
        }
        yf::test::FlipTimeFieldBit(&bytes, *field, damage.bit);
        if (damage.bytes != 0)
            bytes.resize(std::min(bytes.size(), damage.bytes));
        Put("media_decoders", damage.seed, bytes);
    }
}

// The demo's opening with one picture's time stamp 11,930 s ahead (bit 30 flipped), as the codec
// tests play it: its first 24 KB, the third stamped picture damaged, so that the seed decodes
// pictures before and after the leap.
void LeapingMovieSeed(const std::string& moviePath) {
    constexpr size_t kDamaged = 2;
    constexpr size_t kBytes = 24576;
    std::vector<uint8_t> bytes = ReadAll(moviePath);
    const std::vector<size_t> stamps = yf::test::VideoStampOffsets(bytes);
    if (bytes.size() < kBytes || stamps.size() <= kDamaged || stamps[kDamaged] + 5 > kBytes ||
        (yf::test::StampAt(bytes, stamps[kDamaged]) >> 30 & 1)) {
        std::fprintf(stderr, "media_decoders: no opening movie in %s\n", moviePath.c_str());
        return;
    }
    yf::test::FlipStampBit(&bytes, stamps[kDamaged], 30);
    bytes.resize(kBytes);
    Put("media_decoders", "leaping-opening-bit30.mpg", bytes);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 5) {
        std::fprintf(stderr, "usage: yf_fuzz_seed_writer OUTDIR [MUSICDIR [MOVIE [TIMEDDIR]]]\n");
        return 2;
    }
    g_out = argv[1];
    const fs::path root = fs::temp_directory_path() / "yf-seed-game";
    fs::create_directories(root / "savedata");
    yf::SetGameRoot(root.string());
    YFQmBattleData game;
    game.CreateBattleObjects();
    BattleSeeds(game);
    SaveSeeds(game);
    CodeSeeds(game);
    WaveSeeds();
    HeightMapSeed();
    FaceConfigSeed();
    StreamSeed();
    BytecodeSeed();
    MediaSeeds();
    if (argc >= 3) {
        DamagedMusicSeeds(argv[2]);
        LostStartMusicSeed(argv[2]);
    }
    if (argc >= 4)
        LeapingMovieSeed(argv[3]);
    if (argc == 5) {
        TimedMovieSeeds(argv[4]);
        SweepSeeds(argv[4]);
    }
    fs::remove_all(root);
    return 0;
}
