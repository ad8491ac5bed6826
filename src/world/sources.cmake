# World geometry: the height grid builder and the curve helpers.
list(APPEND YF_RUNTIME_SOURCES
  world/height_grid.cpp
  world/subdivide_curve.cpp)
# The map with its grid and selection, and the movie layer.
list(APPEND YF_RUNTIME_SOURCES
  world/landscape.cpp
  world/movie_player.cpp
  world/movie_soundtrack.cpp
  world/movie_texture_renderer.cpp)
# Characters and their registry, and the base of every effect.
list(APPEND YF_RUNTIME_SOURCES
  world/character_object.cpp
  world/character_registry.cpp
  world/effect_object.cpp)
# What the engine root offers the world's objects.
list(APPEND YF_RUNTIME_SOURCES
  world/world_services.cpp)
# The character's marks, its timed items, and the render objects effects build in code.
list(APPEND YF_RUNTIME_SOURCES
  world/billboard_effect.cpp
  world/char_cond_effect.cpp
  world/char_sel_effect.cpp
  world/char_shadow_effect.cpp
  world/character_marks.cpp
  world/character_timeline_item.cpp
  world/mark_object.cpp)
# Particle parameter texts, emitters and effects, and the effects on the map.
list(APPEND YF_RUNTIME_SOURCES
  world/landscape_effects.cpp
  world/particle_effect.cpp
  world/particle_emitter.cpp
  world/particle_text.cpp)
# The after-image of weapon swings and the curve smoothing it shares with the battle's paths.
list(APPEND YF_RUNTIME_SOURCES
  world/zanzou_effect.cpp)
