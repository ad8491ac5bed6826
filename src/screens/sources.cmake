# Title, world map and system screens, and their script functions.
list(APPEND YF_RUNTIME_SOURCES
  screens/script_app_functions.cpp
  screens/script_wait_click_functions.cpp
  screens/wait_click_window.cpp)
