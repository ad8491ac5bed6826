# The main window, the message pump, single instance, headless switch, the clock source and the
# display libraries' own lines.
list(APPEND YF_PLATFORM_SOURCES
  window/clock.cpp
  window/display_modes.cpp
  window/event_injector.cpp
  window/gl_surface.cpp
  window/headless.cpp
  window/input_player.cpp
  window/library_messages.cpp
  window/main_window.cpp
  window/message_pump.cpp
  window/platform_switches.cpp
  window/sdl_video.cpp
  window/single_instance.cpp
  window/stop_signal.cpp)
list(APPEND YF_PLATFORM_LINKS PkgConfig::SDL2 OpenGL::GL ${CMAKE_DL_LIBS})
