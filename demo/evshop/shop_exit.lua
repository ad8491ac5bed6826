-- Leaving the shop.
return function(goods)
  return DemoShopSay("また来てくれよ。")
end
