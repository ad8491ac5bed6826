-- The memories gallery: the story events, clickable once they have been seen in any
-- play-through (system flags "seen_<event>", kept in system.dat). A chosen memory plays again
-- and comes back here.
local function Seen(name)
  if yfQmSystemFlagIsIntExist("seen_" .. name) ~= 0 and yfQmSystemFlagGetInt("seen_" .. name) ~= 0 then
    return "seen"
  end
  return "unseen"
end

return function()
  yfMemoriesInit()
  yfMemoriesAddMemory("common", Seen("opening"), "deco", "memories.pic", "opening", "ev",
                      200, 160, 192, 144, 0, 0, 128, 96)
  yfMemoriesAddMemory("common", Seen("village"), "deco", "memories.pic", "village", "ev",
                      420, 160, 192, 144, 128, 0, 128, 96)
  local word, name, folder = yfMemoriesWait()
  yfMemoriesEnd()
  if word == "event" then
    DemoReplay = 1
    yfBGHideFixedPicture()
    YFSetNextEvent(name, folder)
  elseif word == "return" then
    YFSetNextEvent("title", "ev")
  else
    return -1
  end
  return 0
end
