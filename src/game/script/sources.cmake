# The flag script functions: the event scripts' way to the flag store and "system.dat".
list(APPEND YF_RUNTIME_SOURCES
  game/script/flag_script_functions.cpp)
