# Battle flow and battle screen states.
list(APPEND YF_RUNTIME_SOURCES
  battle/battle_state.cpp)
