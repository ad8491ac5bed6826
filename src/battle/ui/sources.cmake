# Battle windows and deployment: the battle screen's phase list, stat cards, indicators, unit
# command menus, info window, radar (also the world map's), lower-left menu, detail panel and
# attack estimate; the award window; the arrangement with its status panels and deploy window.
list(APPEND YF_RUNTIME_SOURCES
  battle/ui/arrange_run.cpp
  battle/ui/arrange_state.cpp
  battle/ui/arrange_status_window.cpp
  battle/ui/attack_estimate_window.cpp
  battle/ui/award_window.cpp
  battle/ui/battle_info_panels.cpp
  battle/ui/battle_info_window.cpp
  battle/ui/battle_screen_hooks.cpp
  battle/ui/commander_status_sub_state.cpp
  battle/ui/deploy_window.cpp
  battle/ui/indicator_window.cpp
  battle/ui/info_panel.cpp
  battle/ui/lower_left_menu.cpp
  battle/ui/phase_window.cpp
  battle/ui/radar_window.cpp
  battle/ui/stat_window.cpp
  battle/ui/ui_text.cpp
  battle/ui/unit_command_menus.cpp
  battle/ui/unit_detail_panel.cpp
  battle/ui/world_map_radar.cpp)
