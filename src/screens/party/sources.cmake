# Status, equipment and shop screens.
list(APPEND YF_RUNTIME_SOURCES
  screens/party/shop_money_window.cpp
  screens/party/shop_stock.cpp
  screens/party/soldier_panel_window.cpp
  screens/party/status_page.cpp
  screens/party/status_state.cpp
  screens/party/status_window.cpp)
