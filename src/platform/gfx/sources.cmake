# The device interface, the recording device and the image loaders need neither SDL nor OpenGL:
# they form yf_gfx_core, which headless runs and the window-free tests link on its own.
yf_library(yf_gfx_core SOURCES
  gfx/adapter_table_system.cpp
  gfx/device.cpp
  gfx/device_geometry.cpp
  gfx/formats.cpp
  gfx/pixel_convert.cpp
  gfx/recorded_call.cpp
  gfx/recording_device.cpp
  gfx/render_states.cpp
  gfx/resources.cpp
  gfx/texture_loader.cpp
  gfx/tga_image.cpp)

# The OpenGL 2.1 device on SDL2.
list(APPEND YF_PLATFORM_SOURCES
  gfx/bare_gl_reference.cpp
  gfx/gl_device.cpp
  gfx/gl_draw.cpp
  gfx/gl_driver.cpp
  gfx/gl_functions.cpp
  gfx/gl_lighting.cpp
  gfx/gl_pipeline.cpp
  gfx/gl_system.cpp
  gfx/gl_textures.cpp
  gfx/gl_window.cpp)
list(APPEND YF_PLATFORM_LINKS yf_gfx_core PkgConfig::SDL2 OpenGL::GL ${CMAKE_DL_LIBS})
