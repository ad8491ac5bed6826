# World objects: height map and its grid builder.
list(APPEND YF_RUNTIME_SOURCES
  world/height_grid.cpp
  world/height_map.cpp)
# Script functions of the 3D block: map, background, fog, water, cameras, waits, nested events
# and time.
list(APPEND YF_RUNTIME_SOURCES
  world/script_3d_functions.cpp
  world/script_camera_functions.cpp
  world/script_map_functions.cpp
  world/script_time_functions.cpp)
# The map with its grid and selection, and the movie layer.
list(APPEND YF_RUNTIME_SOURCES
  world/landscape.cpp
  world/movie_player.cpp)
# Characters and their registry, and the base of every effect.
list(APPEND YF_RUNTIME_SOURCES
  world/character_object.cpp
  world/character_registry.cpp
  world/effect_object.cpp)
