# Keys (scan-code numbering), the keyboard state and buffer, accelerators.
list(APPEND YF_PLATFORM_SOURCES
  input/accelerator.cpp
  input/key_mapping.cpp
  input/keyboard.cpp)
list(APPEND YF_PLATFORM_LINKS PkgConfig::SDL2)
