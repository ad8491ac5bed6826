# The developer tool windows. Each tool's model (state and commands, tested without
# drawing) and its view (drawn through the platform's tool UI) are files of their own.
list(APPEND YF_RUNTIME_SOURCES
  tools/animation_tool.cpp
  tools/animation_tool_view.cpp
  tools/battle_tool.cpp
  tools/battle_tool_view.cpp
  tools/camera_tool.cpp
  tools/camera_tool_view.cpp
  tools/dialog_values.cpp
  tools/event_tool.cpp
  tools/event_tool_view.cpp
  tools/face_tool.cpp
  tools/face_tool_view.cpp
  tools/file_chooser.cpp
  tools/file_chooser_view.cpp
  tools/fog_tool.cpp
  tools/fog_tool_view.cpp
  tools/model_set_ops.cpp
  tools/object_tool.cpp
  tools/object_tool_view.cpp
  tools/particle_pages.cpp
  tools/particle_pages_view.cpp
  tools/particle_text_window.cpp
  tools/particle_tool.cpp
  tools/particle_tool_view.cpp
  tools/progress_dialog.cpp
  tools/progress_dialog_view.cpp
  tools/save_param_file.cpp
  tools/tool_command_queue.cpp
  tools/tool_dialog_bar.cpp
  tools/tool_dialog_bar_view.cpp
  tools/tool_window.cpp
  tools/tool_windows.cpp)
