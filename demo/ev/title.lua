-- The title screen: the title art behind the menu, and the menu's word decides what follows.
return function()
  -- Nothing of the story stays on screen behind the title art.
  yfMapClear()
  yfBGSetFixedPicture("title_bg.pic", "")
  DemoMusic(1)
  local word = yfGuiQmTitle()
  if word == "newgame" then
    YFSetNextEvent("newgame", "ev")
  elseif word == "loadgame" then
    YFSetNextEvent("loadgame", "ev")
  elseif word == "gallery" then
    YFSetNextEvent("gallery", "ev")
  elseif word == "option" then
    if yfOptionModeWait() ~= 0 then
      return -1
    end
    YFSetNextEvent("title", "ev")
  elseif word == "endgame" then
    yfAppQuit()
    return -1
  else
    return -1
  end
  return 0
end
