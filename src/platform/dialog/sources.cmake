# Dialogs drawn with Dear ImGui: message boxes, the start / device dialog, the about box, the menu
# bar of the main window, the developer tool windows. Debian's libimgui.a already holds the SDL2 and OpenGL2 backends.
list(APPEND YF_PLATFORM_SOURCES
  dialog/about_box.cpp
  dialog/device_dialog.cpp
  dialog/device_dialog_model.cpp
  dialog/gl_overlay_state.cpp
  dialog/imgui_host.cpp
  dialog/imgui_tool_ui.cpp
  dialog/menu_bar.cpp
  dialog/message_box.cpp
  dialog/message_box_window.cpp
  dialog/mnemonic.cpp
  dialog/tool_overlay.cpp)
list(APPEND YF_PLATFORM_LINKS PkgConfig::IMGUI PkgConfig::SDL2 OpenGL::GL)
