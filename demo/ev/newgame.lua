-- A new game: the difficulty first (or back to the title), then a play-through of its own: no
-- party, no inventory, fresh flags, the hero at the capital. The player may watch the opening
-- or set out at once.
return function()
  local level = yfGuiChooseDifficultyWait()
  if level == "return" then
    YFSetNextEvent("title", "ev")
    return 0
  elseif level ~= "easy" and level ~= "normal" and level ~= "hard" then
    return -1
  end
  yfGameInitEquipments()
  yfGameInitCharParams()
  yfQmFlagClearAll()
  yfQmFlagInitStr("difficulty", level)
  yfQmFlagInitInt("scenario", 0)
  yfQmFlagInitInt("heroine", 0)
  yfQmFlagInitInt("money", 150)
  yfQmFlagInitInt("village_done", 0)
  yfQmFlagInitStr("wm_point", "capital")

  local how = yfGuiSelection("オープニングを見る", "opening", "すぐに旅立つ", "worldmap")
  if how ~= "opening" and how ~= "worldmap" then
    return -1
  end
  yfBGHideFixedPicture()
  YFSetNextEvent(how, "ev")
  return 0
end
