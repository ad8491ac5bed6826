-- The port's shop: the keeper greets the party as the shop opens (its goods table is the
-- argument). The categories can be chosen once this has ended.
return function(goods)
  return DemoShopSay("いらっしゃい！　港に入った品を見ていってくれ。")
end
