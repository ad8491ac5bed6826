# The application shell: script engine and runner, clocks and timelines, input, task queue.
list(APPEND YF_RUNTIME_SOURCES
  app/event_engine.cpp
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
