# The 3D engine core.
list(APPEND YF_RUNTIME_SOURCES
  engine/anim_description.cpp
  engine/anim_object.cpp
  engine/anim_sequence.cpp
  engine/game_data.cpp)
