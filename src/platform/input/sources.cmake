# Keys (scan-code numbering), the keyboard state and buffer, accelerators, input playback files.
list(APPEND YF_PLATFORM_SOURCES
  input/accelerator.cpp
  input/input_playback.cpp
  input/key_mapping.cpp
  input/keyboard.cpp)
list(APPEND YF_PLATFORM_LINKS PkgConfig::SDL2)
