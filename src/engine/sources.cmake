# What the engine root offers the parts below it.
list(APPEND YF_RUNTIME_SOURCES
  engine/scene_services.cpp)
# Animation data: the text descriptions, animation objects and sequences, and the engine's
# table of what can be animated (the game data).
list(APPEND YF_RUNTIME_SOURCES
  engine/anim/anim_description.cpp
  engine/anim/anim_object.cpp
  engine/anim/anim_sequence.cpp
  engine/anim/game_data.cpp)
# Model records and their loaders: render objects, model trees, meshes, vertex arrays,
# render flags, primitive meshes, the reference manager with its counts, and the height
# map the characters and objects stand on.
list(APPEND YF_RUNTIME_SOURCES
  engine/model/height_map.cpp
  engine/model/model_loaders.cpp
  engine/model/primitive_mesh.cpp
  engine/model/ref_count_map.cpp
  engine/model/render_flags.cpp
  engine/model/render_mesh.cpp
  engine/model/render_model.cpp
  engine/model/render_model_anim_src.cpp
  engine/model/render_model_frame_count.cpp
  engine/model/render_object.cpp
  engine/model/render_object_reference_manager.cpp
  engine/model/serial_items.cpp
  engine/model/vertex_array.cpp)
# The scene renderer with its queues, entry pool and water table; textures and their PIC
# reader; the device set-up and the frame timer the engine root drives; the sine table.
list(APPEND YF_RUNTIME_SOURCES
  engine/render/device_setup.cpp
  engine/render/frame_timer.cpp
  engine/render/pic_texture_reader.cpp
  engine/render/pixel_texture.cpp
  engine/render/render_entry_pool.cpp
  engine/render/scene_renderer.cpp
  engine/render/scene_renderer_draw.cpp
  engine/render/sin_table.cpp
  engine/render/texture_manager.cpp)
# Scene nodes, sky with lens flare, fixed background.
list(APPEND YF_RUNTIME_SOURCES
  engine/scene/background.cpp
  engine/scene/lens_flare.cpp
  engine/scene/scene_node.cpp
  engine/scene/sky.cpp)
# Cameras: the camera, its registry, its timed items, the timeline listener that advances
# them, and the controller the screens with a map camera share.
list(APPEND YF_RUNTIME_SOURCES
  engine/camera/camera.cpp
  engine/camera/camera_advancer.cpp
  engine/camera/camera_registry.cpp
  engine/camera/camera_timeline_item.cpp)
