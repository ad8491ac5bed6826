# The engine root: composes the render parts, the world and the windows into the frame.
list(APPEND YF_RUNTIME_SOURCES
  engine/root/engine.cpp
  engine/root/engine_backdrop.cpp
  engine/root/engine_cameras.cpp
  engine/root/engine_device_hooks.cpp
  engine/root/engine_frame_move.cpp
  engine/root/engine_render.cpp
  engine/root/engine_scene_setup.cpp)
