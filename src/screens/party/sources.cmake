# Status, equipment and shop screens.
list(APPEND YF_RUNTIME_SOURCES
  screens/party/equip_detail_panel.cpp
  screens/party/equip_window.cpp
  screens/party/item_list_window.cpp
  screens/party/learn_window.cpp
  screens/party/learned_lists.cpp
  screens/party/party_support.cpp
  screens/party/secret_stone_window.cpp
  screens/party/shop_buy_window.cpp
  screens/party/shop_list_entry.cpp
  screens/party/shop_main_window.cpp
  screens/party/shop_money_window.cpp
  screens/party/shop_screen.cpp
  screens/party/shop_stock.cpp
  screens/party/soldier_panel_window.cpp
  screens/party/special_detail_window.cpp
  screens/party/status_page.cpp
  screens/party/status_state.cpp
  screens/party/status_sub_windows.cpp
  screens/party/status_window.cpp)
