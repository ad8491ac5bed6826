# Decoding through FFmpeg: compressed wave data to PCM by wave format tag, music files streamed
# as PCM, the music files' description text, movies decoded on a thread of their own, and whether
# FFmpeg's own log lines are shown.
list(APPEND YF_PLATFORM_SOURCES
  codec/avi_file.cpp
  codec/ffmpeg_audio.cpp
  codec/library_messages.cpp
  codec/media_reader.cpp
  codec/movie_decoder.cpp
  codec/movie_survey.cpp
  codec/movie_times.cpp
  codec/picture_pace.cpp
  codec/picture_converter.cpp
  codec/music_decoder.cpp
  codec/wave_converter.cpp
  codec/wave_encoder.cpp
  codec/wave_format.cpp)
list(APPEND YF_PLATFORM_LINKS PkgConfig::FFMPEG)
