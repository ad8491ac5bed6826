# The application shell: script engine and runner, clocks and timelines, input, task queue.
list(APPEND YF_RUNTIME_SOURCES
  app/input_device.cpp
  app/lua_adapter.cpp
  app/lua_prelude.cpp
  app/lua_tags.cpp
  app/stopwatch.cpp
  app/time_source.cpp
  app/timeline.cpp
  app/timer.cpp)
