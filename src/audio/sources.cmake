# Audio: sound controller with its command thread, sound commands, sound manager.
list(APPEND YF_RUNTIME_SOURCES
  audio/sound_command.cpp
  audio/sound_controller.cpp
  audio/sound_manager.cpp
  audio/sound_manager_channels.cpp)
# The movie preview at the chosen volumes that the volume options ask for.
list(APPEND YF_RUNTIME_SOURCES
  audio/movie_volume_preview.cpp)
# Sound device, sound buffers, streaming buffer, music reader, wave records.
list(APPEND YF_RUNTIME_SOURCES
  audio/sound.cpp
  audio/sound_device.cpp
  audio/streaming_sound.cpp
  audio/wave_file.cpp
  audio/wave_sound.cpp
  audio/wma_reader_callback.cpp)
# The sound script functions.
list(APPEND YF_RUNTIME_SOURCES
  audio/script/sound_script_functions.cpp)
