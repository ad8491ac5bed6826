-- Shared steps of the story events: marking an event seen for the gallery, where an event goes
-- when it is over (back to the gallery when it was replayed from there), and the particle texts.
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

-- The particle parameter text data\particle\<name>.txt, or nil when it cannot be read.
function ParticleText(name)
  local f = openfile("data\\particle\\" .. name .. ".txt", "rb")
  if not f then
    return nil
  end
  local text = read(f, "*a")
  closefile(f)
  return text
end

return function()
  return 0
end
