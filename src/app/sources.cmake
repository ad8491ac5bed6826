# The application object with its Run loop, and the frame capture.
list(APPEND YF_RUNTIME_SOURCES
  app/frame_capture.cpp
  app/yrfviewer_app.cpp)
# The shell's device framework, view, main frame, start-up and Run loop.
list(APPEND YF_RUNTIME_SOURCES
  app/command_line.cpp
  app/d3d_enumeration.cpp
  app/d3d_frame_step.cpp
  app/d3d_framework.cpp
  app/device_errors.cpp
  app/main_frame.cpp
  app/program.cpp
  app/script_registration.cpp
  app/yrfviewer_view.cpp)
