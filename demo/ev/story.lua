-- Shared steps of the story events: marking an event seen for the gallery, where an event goes
-- when it is over (back to the gallery when it was replayed from there), the particle texts and
-- the shop keeper's lines.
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

-- The shop keeper's line in a window at the bottom, until a click or three seconds: 0, or -1
-- when the program quits meanwhile.
function DemoShopSay(text)
  yfMesOpenWinLowerNoFace("shop", 560, 96)
  yfMesText("shop", text)
  if yfWaitMes() ~= 0 then
    return -1
  end
  -- In front of the shop's own input mask.
  yfWaitClickInit(2000)
  local click = yfWaitClick(3.0)
  yfWaitClickEnd()
  yfMesWinClose("shop")
  if click == "quit" then
    return -1
  end
  return 0
end

return function()
  return 0
end
