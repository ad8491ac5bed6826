# Battle flow and battle screen states: the battle state with its groups, characters and
# messages, and the battle script functions.
list(APPEND YF_RUNTIME_SOURCES
  battle/battle_character_set.cpp
  battle/battle_icons.cpp
  battle/battle_message_stock.cpp
  battle/battle_picking.cpp
  battle/battle_state.cpp
  battle/script/battle_anim_functions.cpp
  battle/script/battle_flow_functions.cpp
  battle/script/battle_param_functions.cpp
  battle/script/battle_script_registration.cpp
  battle/script/battle_setup_functions.cpp
  battle/script/battle_test_functions.cpp
  battle/script/battle_unit_functions.cpp)
# The battle screen: its state window with the sub-states and camera, the start and end of a
# battle, the turn loop with its waits and banners.
list(APPEND YF_RUNTIME_SOURCES
  battle/anim_sub_states.cpp
  battle/banner_sub_states.cpp
  battle/battle_action_steps.cpp
  battle/battle_attack_actions.cpp
  battle/battle_magic_actions.cpp
  battle/battle_special_actions.cpp
  battle/battle_camera.cpp
  battle/battle_screen_state.cpp
  battle/battle_screen_windows.cpp
  battle/battle_start.cpp
  battle/battle_turn_loop.cpp
  battle/battle_waits.cpp
  battle/damage_number_window.cpp
  battle/move_action_sub_state.cpp
  battle/screen_flash_window.cpp
  battle/selection_sub_states.cpp
  battle/target_confirm_sub_state.cpp)
