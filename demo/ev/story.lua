-- Shared steps of the story events: marking an event seen for the gallery, and where an event
-- goes when it is over (back to the gallery when it was replayed from there).
function DemoMarkSeen(name)
  local flag = "seen_" .. name
  if yfQmSystemFlagIsIntExist(flag) == 0 then
    yfQmSystemFlagInitInt(flag, 1)
  else
    yfQmSystemFlagSetInt(flag, 1)
  end
  yfQmSystemFlagSave()
end

function DemoAfterEvent()
  if DemoReplay then
    DemoReplay = nil
    YFSetNextEvent("gallery", "ev")
  else
    YFSetNextEvent("worldmap", "ev")
  end
end

return function()
  return 0
end
