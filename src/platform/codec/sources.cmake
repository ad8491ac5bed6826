# Decoding through FFmpeg: compressed wave data to PCM by wave format tag, music files streamed
# as PCM, the music files' description text, and movies decoded on a thread of their own.
list(APPEND YF_PLATFORM_SOURCES
  codec/ffmpeg_audio.cpp
  codec/media_reader.cpp
  codec/movie_decoder.cpp
  codec/music_decoder.cpp
  codec/wave_converter.cpp
  codec/wave_encoder.cpp
  codec/wave_format.cpp)
list(APPEND YF_PLATFORM_LINKS PkgConfig::FFMPEG)
