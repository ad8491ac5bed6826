-- Continue a saved game from the title: the save list, then the world map where the save left
-- the hero (or the title again when the player cancels).
return function()
  local result = yfGameLoadWait()
  if result == "success" then
    yfBGHideFixedPicture()
    YFSetNextEvent("worldmap", "ev")
  elseif result == "cancel" then
    YFSetNextEvent("title", "ev")
  else
    return -1
  end
  return 0
end
