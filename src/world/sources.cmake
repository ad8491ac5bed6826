# What the engine root offers the world's objects.
list(APPEND YF_RUNTIME_SOURCES
  world/world_services.cpp)
# Characters and their registry and timed items; their marks (selection ring, blob shadow,
# emotion and condition icons) and the render objects the marks build in code.
list(APPEND YF_RUNTIME_SOURCES
  world/characters/billboard_effect.cpp
  world/characters/char_cond_effect.cpp
  world/characters/char_sel_effect.cpp
  world/characters/char_shadow_effect.cpp
  world/characters/character_marks.cpp
  world/characters/character_object.cpp
  world/characters/character_registry.cpp
  world/characters/character_timeline_item.cpp
  world/characters/mark_object.cpp)
# The base of every effect; particle parameter texts, emitters and effects; the after-image
# of weapon swings and the curve smoothing it shares with the battle's paths.
list(APPEND YF_RUNTIME_SOURCES
  world/effects/effect_object.cpp
  world/effects/particle_effect.cpp
  world/effects/particle_emitter.cpp
  world/effects/particle_text.cpp
  world/effects/subdivide_curve.cpp
  world/effects/zanzou_effect.cpp)
# The map with its grid, selection and the effects placed on it; the height grid builder.
list(APPEND YF_RUNTIME_SOURCES
  world/map/height_grid.cpp
  world/map/landscape.cpp
  world/map/landscape_effects.cpp)
# The movie layer: the player with its decoder thread, its textures and its soundtrack.
list(APPEND YF_RUNTIME_SOURCES
  world/movie/movie_player.cpp
  world/movie/movie_clock.cpp
  world/movie/movie_soundtrack.cpp
  world/movie/movie_texture_renderer.cpp)
