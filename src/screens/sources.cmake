# Title, world map and system screens.
list(APPEND YF_RUNTIME_SOURCES
  screens/choice_state.cpp
  screens/difficulty_window.cpp
  screens/memories_window.cpp
  screens/menu_state.cpp
  screens/option_window.cpp
  screens/save_list_window.cpp
  screens/screen_support.cpp
  screens/screen_waits.cpp
  screens/title_state.cpp
  screens/wait_click_window.cpp
  screens/world_map_camera.cpp
  screens/world_map_data.cpp
  screens/world_map_route.cpp
  screens/world_map_state.cpp)
# The screen block of script functions ("gui") with its registration, and the world
# map's block ("worldmap").
list(APPEND YF_RUNTIME_SOURCES
  screens/script/script_app_functions.cpp
  screens/script/script_gui_registration.cpp
  screens/script/script_memories_functions.cpp
  screens/script/script_movie_functions.cpp
  screens/script/script_screen_functions.cpp
  screens/script/script_wait_click_functions.cpp
  screens/script/script_world_map_functions.cpp)
