# The engine root: composes the render parts, the world and the windows into the frame.
list(APPEND YF_RUNTIME_SOURCES
  engine/root/engine.cpp
  engine/root/engine_backdrop.cpp
  engine/root/engine_cameras.cpp
  engine/root/engine_device_hooks.cpp
  engine/root/engine_frame_move.cpp
  engine/root/engine_render.cpp
  engine/root/engine_scene_setup.cpp)
# Script functions of the 3D block: map, background, fog, water, characters, cameras, waits,
# nested events and time. They compose the engine root's map, sky, cameras and characters.
list(APPEND YF_RUNTIME_SOURCES
  engine/root/script/script_3d_functions.cpp
  engine/root/script/script_camera_functions.cpp
  engine/root/script/script_char_functions.cpp
  engine/root/script/script_char_model_functions.cpp
  engine/root/script/script_char_timing_functions.cpp
  engine/root/script/script_map_functions.cpp
  engine/root/script/script_particle_functions.cpp
  engine/root/script/script_time_functions.cpp)
