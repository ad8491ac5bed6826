# Battle windows and deployment: the lower-left menu, and the battle screen's phase list, stat
# cards, indicators and unit command menus with the hooks of the windows still to come.
list(APPEND YF_RUNTIME_SOURCES
  battle/ui/battle_screen_hooks.cpp
  battle/ui/indicator_window.cpp
  battle/ui/lower_left_menu.cpp
  battle/ui/phase_window.cpp
  battle/ui/stat_window.cpp
  battle/ui/unit_command_menus.cpp)
