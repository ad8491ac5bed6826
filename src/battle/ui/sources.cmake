# Battle windows and deployment.
list(APPEND YF_RUNTIME_SOURCES
  battle/ui/lower_left_menu.cpp)
