# Status, equipment and shop screens.
list(APPEND YF_RUNTIME_SOURCES
  screens/party/shop_money_window.cpp
  screens/party/shop_stock.cpp)
