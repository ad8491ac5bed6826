-- The story's road after the village: the fort's battle, then the pass beyond it, whose battle
-- leads to the ending. What each battle came to is kept in the flags "fort_battle" and
-- "pass_battle": "win", "held" (the turns ran out with both sides standing) or "lose"; the
-- pass opens on the world map once the fort's battle is over without a defeat.

-- A text flag set whether or not the play-through has it yet.
local function SetText(name, value)
  if yfQmFlagIsStrExist(name) == 0 then
    yfQmFlagInitStr(name, value)
  else
    yfQmFlagSetStr(name, value)
  end
end

-- What the flag says of a battle ("" before it was fought).
function DemoBattleResult(place)
  local flag = place .. "_battle"
  if yfQmFlagIsStrExist(flag) == 0 then
    return ""
  end
  return yfQmFlagGetStr(flag)
end

-- A battle's end, before yfBattleEnd: the party's commanders keep what the battle did to them,
-- and the flag records the outcome.
function DemoBattleOver(place, result)
  yfBattleWriteBackParamsToParamsStock()
  if result == "win" or result == "lose" then
    SetText(place .. "_battle", result)
  else
    SetText(place .. "_battle", "held")
  end
end

-- A won battle's award, after yfBattleEnd: the window over the field at sunset (award_bg.pic),
-- the emptied battle map cleared away. The bonus it shows goes to the party's money (the game
-- int flag "money", which the money windows show and the saves keep), and a line under it says
-- what the party holds now, until a click or four seconds. False when the player quit meanwhile.
function DemoBattleAward(bonus, line)
  yfMapClear()
  yfBGSetFixedPicture("award_bg.pic", "")
  if yfQmFlagIsIntExist("money") == 0 then
    yfQmFlagInitInt("money", bonus)
  else
    yfQmFlagSetInt("money", yfQmFlagGetInt("money") + bonus)
  end
  local award = yfBattleAwardWait("a", bonus, line, "", "")
  local click = ""
  if award == 0 then
    yfMesOpenWinLowerNoFace("award", 560, 96)
    yfMesAddMessageSpeed("award", 8)
    yfMesText("award", "報奨金 " .. bonus .. " zt を受け取った。\n所持金は " .. yfQmFlagGetInt("money") ..
      " zt になった。")
    if yfWaitMes() ~= 0 then
      click = "quit"
    else
      yfWaitClickInit(1000)
      click = yfWaitClick(4.0)
      yfWaitClickEnd()
    end
    yfMesWinClose("award")
  end
  yfBGHideFixedPicture()
  return award == 0 and click ~= "quit"
end

-- The pass: a place of the world map beyond the fort (worldmap.lua's Build).
function DemoRoadBuild()
  yfQmWorldMapAddPoint("pass", "峠", -103, 127)
  yfQmWorldMapSetPointBillboard("pass", "deco", "wm_labels.pic", 32, 16, 0, 128, 128, 64)
  yfQmWorldMapAddRoute("fort", "pass")
end

-- The pass is there once the fort's battle is over without a defeat; its battle waits there
-- until it is won (worldmap.lua's ApplyFlags). True when the battle waits.
function DemoRoadApplyFlags()
  local fort = DemoBattleResult("fort")
  if fort == "" or fort == "lose" then
    yfQmWorldMapHidePoint("pass")
    yfQmWorldMapHideRoute("fort", "pass")
    return false
  end
  yfQmWorldMapShowPoint("pass")
  yfQmWorldMapShowRoute("fort", "pass")
  if DemoBattleResult("pass") ~= "win" then
    yfQmWorldMapSetPointEvent("pass", "battle02", "ev", "oneshot")
    return true
  end
  return false
end

return function()
  return 0
end
