# The application shell: script engine and runner, clocks and timelines, input, task queue.
list(APPEND YF_RUNTIME_SOURCES
  app/event_engine.cpp
  app/frame_capture.cpp
  app/input_device.cpp
  app/lua_adapter.cpp
  app/lua_iolib.cpp
  app/lua_prelude.cpp
  app/lua_tags.cpp
  app/script_args.cpp
  app/script_functions.cpp
  app/script_loader.cpp
  app/script_runner.cpp
  app/stopwatch.cpp
  app/task_queue.cpp
  app/time_source.cpp
  app/timeline.cpp
  app/timer.cpp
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
  app/run_log.cpp
  app/script_registration.cpp
  app/yrfviewer_view.cpp)
