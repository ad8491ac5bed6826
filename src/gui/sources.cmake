# What the engine root offers the message and decoration script functions.
list(APPEND YF_RUNTIME_SOURCES
  gui/window_services.cpp)
# Windows: the base window and the window manager, the window builders, state windows,
# picture windows and buttons, popup menus, colour fades, the message box and text log,
# and the decoration root with its pictures.
list(APPEND YF_RUNTIME_SOURCES
  gui/windows/color_fade_window.cpp
  gui/windows/deco_image_window.cpp
  gui/windows/deco_root_window.cpp
  gui/windows/gui_window.cpp
  gui/windows/message_box_window.cpp
  gui/windows/picture_button.cpp
  gui/windows/picture_window.cpp
  gui/windows/popup_menu.cpp
  gui/windows/state_window.cpp
  gui/windows/text_log_window.cpp
  gui/windows/window_builders.cpp
  gui/windows/window_manager.cpp)
# The 2D sprite layer, fonts and the text canvas that glyphs are drawn into.
list(APPEND YF_RUNTIME_SOURCES
  gui/sprites/font.cpp
  gui/sprites/gdi_text_canvas.cpp
  gui/sprites/sprite_manager.cpp)
# The message manager with its runner and voice, message windows with their choices, and
# the face windows with their configuration and its text description.
list(APPEND YF_RUNTIME_SOURCES
  gui/message/face_config.cpp
  gui/message/face_description.cpp
  gui/message/face_window.cpp
  gui/message/message_manager.cpp
  gui/message/message_runner.cpp
  gui/message/message_voice.cpp
  gui/message/message_window.cpp
  gui/message/message_window_choices.cpp)
# The decoration and message script functions, with the message waits.
list(APPEND YF_RUNTIME_SOURCES
  gui/script/deco_script_functions.cpp
  gui/script/message_script_functions.cpp
  gui/script/message_script_waits.cpp)
