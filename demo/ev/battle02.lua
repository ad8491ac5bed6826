-- The demo's second battle, in the pass beyond the fort: Tam breaks through the bandits' lookouts
-- to the way out. One group's turn at a time until he is out (a win), he falls, the player
-- returns to the title or the turns run out. A won battle ends with the award window and leads
-- to the story's ending; otherwise the world map comes back and the pass still waits.
return function()
  yfCallEvent("battle02_stage", "ev")
  DemoMusic(3)
  yfMapLoad("btl01")
  yfFogSet(150, 700, 200, 160, 140)
  yfBattleBegin("", "btl02.qm")
  -- The goal: out through the escape cells east of his start. Set once the battle has begun,
  -- which gives every battle the goal "敵の全滅" in the judgement panel until a script says
  -- otherwise.
  yfBattleSetVictoryCondition("runaway1", "東の出口へ抜ける")
  local result = ""
  for turn = 1, 16 do
    result = yfBattleOneTurn()
    if result ~= "" then
      break
    end
  end
  if result == "quit" then
    return -1
  end
  if result ~= "title" then
    DemoBattleOver("pass", result)
  end
  yfBattleEnd()
  if result == "win" and not DemoBattleAward(800, "峠を抜けた") then
    return -1
  end
  yfMapClear()
  if result == "title" then
    YFSetNextEvent("title", "ev")
  elseif result == "win" then
    YFSetNextEvent("ending", "ev")
  else
    DemoAfterEvent()
  end
  return 0
end
