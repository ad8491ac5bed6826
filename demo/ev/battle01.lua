-- The demo's first battle, at the fort of the world map: tam and kor with their groups against
-- the bandits and the gunners. The stage script sets the battle up and the player deploys the
-- soldiers in reserve on the arrangement screen; the battle then runs one group's turn at a time
-- until it is won or lost, the player returns to the title, or the turns run out; the attacks,
-- spells, techniques and items are played by the anim_* scripts. A won battle ends with the award
-- window. Then the story goes on from the world map, where the pass opens (road.lua).
return function()
  yfCallEvent("battle01_stage", "ev")
  -- The looks of any unit type the game has none for: the foot soldier's.
  yfBattleLooksCreate("default")
  for _, word in ipairs({"fight", "walk", "run", "attack"}) do
    yfBattleLooksSetValue("default", word, "sol2:" .. word)
  end
  DemoMusic(3)
  yfMapLoad("btl01")
  yfFogSet(150, 700, 168, 184, 208)
  local arranged = yfBattleArrange("start")
  if arranged == "quit" then
    return -1
  end
  yfBattleBegin("", "fort.qm")
  -- The bandits come out worn from the night's raid on the fort.
  for unit, hp in pairs({[18] = 45, [19] = 20, [20] = 20, [21] = 18, [22] = 18}) do
    yfBattleSetHP(unit, hp)
  end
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
  if result ~= "title" then
    DemoBattleOver("fort", result)
  end
  yfBattleEnd()
  if result == "win" and not DemoBattleAward(500, "盗賊団を砦から追い払った") then
    return -1
  end
  yfMapClear()
  if result == "title" then
    YFSetNextEvent("title", "ev")
  else
    DemoAfterEvent()
  end
  return 0
end
