# Battle flow and battle screen states: the battle state with its groups, characters and
# messages, and the battle script functions.
list(APPEND YF_RUNTIME_SOURCES
  battle/battle_character_set.cpp
  battle/battle_icons.cpp
  battle/battle_message_stock.cpp
  battle/battle_picking.cpp
  battle/battle_state.cpp
  battle/script/battle_flow_functions.cpp
  battle/script/battle_param_functions.cpp
  battle/script/battle_script_registration.cpp
  battle/script/battle_setup_functions.cpp
  battle/script/battle_test_functions.cpp
  battle/script/battle_unit_functions.cpp)
