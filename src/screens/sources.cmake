# Title, world map and system screens, and their script functions.
list(APPEND YF_RUNTIME_SOURCES
  screens/choice_state.cpp
  screens/difficulty_window.cpp
  screens/memories_window.cpp
  screens/menu_state.cpp
  screens/option_window.cpp
  screens/save_list_window.cpp
  screens/screen_support.cpp
  screens/screen_waits.cpp
  screens/script_app_functions.cpp
  screens/script_gui_registration.cpp
  screens/script_memories_functions.cpp
  screens/script_movie_functions.cpp
  screens/script_screen_functions.cpp
  screens/script_wait_click_functions.cpp
  screens/script_world_map_functions.cpp
  screens/title_state.cpp
  screens/wait_click_window.cpp
  screens/world_map_camera.cpp
  screens/world_map_data.cpp
  screens/world_map_route.cpp
  screens/world_map_state.cpp)
