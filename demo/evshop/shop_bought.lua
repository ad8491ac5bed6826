-- After each purchase.
return function(goods)
  return DemoShopSay("まいどあり！")
end
