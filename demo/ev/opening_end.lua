-- After the opening's talk: the opening counts as seen, and the journey begins on the world map.
return function()
  yfCharDelete("tam")
  yfCharDelete("ren")
  DemoMarkSeen("opening")
  DemoAfterEvent()
  return 0
end
