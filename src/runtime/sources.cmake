# The script runtime and services under everything else: clocks, timers and timelines, run
# log, Lua with its libraries, script argument checks, runner and loader, input device,
# task queue, and the interfaces the application above provides to them.
list(APPEND YF_RUNTIME_SOURCES
  runtime/event_engine.cpp
  runtime/input_device.cpp
  runtime/lua_adapter.cpp
  runtime/lua_iolib.cpp
  runtime/lua_prelude.cpp
  runtime/lua_tags.cpp
  runtime/run_log.cpp
  runtime/script_args.cpp
  runtime/script_functions.cpp
  runtime/script_loader.cpp
  runtime/script_runner.cpp
  runtime/stopwatch.cpp
  runtime/task_queue.cpp
  runtime/time_source.cpp
  runtime/timeline.cpp
  runtime/timer.cpp)
