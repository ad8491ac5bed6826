-- A good the party cannot pay for.
return function(goods)
  return DemoShopSay("おっと、お代が足りないようだね。")
end
