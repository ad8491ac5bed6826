-- The demo's first battle, at the fort of the world map: tam and kor with their groups against
-- the bandits and the gunners. The stage script sets the battle up; the battle then runs one
-- group's turn at a time until it is won or lost, the player returns to the title, or the turns
-- run out (the attacks come later, so the sides only close in on each other). Then the story goes
-- on from the world map.
return function()
  yfCallEvent("battle01_stage", "ev")
  yfMapLoad("btl01")
  yfFogSet(150, 700, 168, 184, 208)
  yfBattleBegin("", "btl01.qm")
  local result = ""
  for turn = 1, 24 do
    result = yfBattleOneTurn()
    if result ~= "" then
      break
    end
  end
  if result == "quit" then
    return -1
  end
  yfBattleEnd()
  yfMapClear()
  if result == "title" then
    YFSetNextEvent("title", "ev")
  else
    DemoAfterEvent()
  end
  return 0
end
