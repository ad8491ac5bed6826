# The 2D interface: windows, window manager, sprites and fonts, decoration root, message manager
# with its face configuration, message and face windows, message script functions.
list(APPEND YF_RUNTIME_SOURCES
  gui/color_fade_window.cpp
  gui/deco_image_window.cpp
  gui/deco_root_window.cpp
  gui/deco_script_functions.cpp
  gui/face_config.cpp
  gui/face_description.cpp
  gui/face_window.cpp
  gui/font.cpp
  gui/gdi_text_canvas.cpp
  gui/gui_window.cpp
  gui/message_box_window.cpp
  gui/message_manager.cpp
  gui/message_runner.cpp
  gui/message_script_functions.cpp
  gui/message_script_waits.cpp
  gui/message_voice.cpp
  gui/message_window.cpp
  gui/message_window_choices.cpp
  gui/picture_button.cpp
  gui/picture_window.cpp
  gui/popup_menu.cpp
  gui/sprite_manager.cpp
  gui/text_log_window.cpp
  gui/state_window.cpp
  gui/window_builders.cpp
  gui/window_manager.cpp)
# What the engine root offers the message and decoration script functions.
list(APPEND YF_RUNTIME_SOURCES
  gui/window_services.cpp)
