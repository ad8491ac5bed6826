# Sound buffers and the listener over OpenAL Soft, its loopback device for tests, and a null
# device that plays in time without output where no sound device exists.
list(APPEND YF_PLATFORM_SOURCES
  sound/library_messages.cpp
  sound/null_device.cpp
  sound/openal_device.cpp
  sound/sound_buffer.cpp)
list(APPEND YF_PLATFORM_LINKS PkgConfig::OPENAL)
