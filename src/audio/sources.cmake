# Audio: sound controller with its command thread, sound commands, sound manager.
list(APPEND YF_RUNTIME_SOURCES
  audio/sound_command.cpp
  audio/sound_controller.cpp
  audio/sound_manager.cpp)
