# World objects: height map and its grid builder.
list(APPEND YF_RUNTIME_SOURCES
  world/height_grid.cpp
  world/height_map.cpp)
