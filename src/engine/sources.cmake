# The 3D engine core.
list(APPEND YF_RUNTIME_SOURCES
  engine/anim_description.cpp
  engine/anim_object.cpp
  engine/anim_sequence.cpp
  engine/game_data.cpp
  engine/model_loaders.cpp
  engine/pic_texture_reader.cpp
  engine/pixel_texture.cpp
  engine/primitive_mesh.cpp
  engine/ref_count_map.cpp
  engine/render_entry_pool.cpp
  engine/render_flags.cpp
  engine/render_mesh.cpp
  engine/render_model.cpp
  engine/render_model_anim_src.cpp
  engine/render_model_frame_count.cpp
  engine/render_object.cpp
  engine/render_object_reference_manager.cpp
  engine/scene_renderer.cpp
  engine/scene_renderer_draw.cpp
  engine/serial_items.cpp
  engine/sin_table.cpp
  engine/texture_manager.cpp
  engine/vertex_array.cpp)
# The device set-up and the frame timer the engine root drives.
list(APPEND YF_RUNTIME_SOURCES
  engine/device_setup.cpp
  engine/frame_timer.cpp)
# Scene nodes, cameras, sky with lens flare, fixed background.
list(APPEND YF_RUNTIME_SOURCES
  engine/background.cpp
  engine/camera.cpp
  engine/camera_advancer.cpp
  engine/camera_registry.cpp
  engine/camera_timeline_item.cpp
  engine/lens_flare.cpp
  engine/scene_node.cpp
  engine/sky.cpp)
# The height map the characters and objects stand on.
list(APPEND YF_RUNTIME_SOURCES
  engine/height_map.cpp)
# What the engine root offers the parts below it.
list(APPEND YF_RUNTIME_SOURCES
  engine/scene_services.cpp)
