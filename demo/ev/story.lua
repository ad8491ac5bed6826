-- Shared steps of the story events: marking an event seen for the gallery, where an event goes
-- when it is over (back to the gallery when it was replayed from there), the particle texts, the
-- shop keeper's lines, and the party.
function DemoMarkSeen(name)
  local flag = "seen_" .. name
  if yfQmSystemFlagIsIntExist(flag) == 0 then
    yfQmSystemFlagInitInt(flag, 1)
  else
    yfQmSystemFlagSetInt(flag, 1)
  end
  yfQmSystemFlagSave()
end

-- The music of data\bgm\BGM<number>.wma: 1 the title, 2 the world map, 3 the battles, 4 the
-- ending, 5 the story's talks. A piece that already plays goes on rather than starting again
-- (the title and the world map come back after each of their screens); with `once` it plays to
-- its end and stops, else it loops between its loop points.
function DemoMusic(number, once)
  if DemoMusicNow == number then
    return
  end
  DemoMusicNow = number
  if once then
    yfBGMPlay(0, number, 1)
  else
    yfBGMPlay(0, number, 0)
  end
end

-- The music fades out over `seconds` and stops.
function DemoMusicStop(seconds)
  if DemoMusicNow then
    yfBGMStop(0, seconds, 0)
  end
  DemoMusicNow = nil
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

-- The party's commanders tam and kor as the status screen shows them, with a scroll of ヒール:
-- loaded once a play-through (the flag "party"), so that the party keeps what the status screen
-- changed. The battles' stages take it too, and their ends write the commanders back.
function DemoLoadParty()
  if yfQmFlagIsIntExist("party") ~= 0 then
    return
  end
  yfBattleLoadAllyCommander("tam", "tam.par")
  yfBattleLoadAllyCommander("kor", "kor.par")
  yfBattleSetAcceptableWeaponTypesToAllyCommander("tam", "sword", "katana", "axe")
  yfBattleSetAcceptableArmorTypesToAllyCommander("tam", "heavy", "light")
  yfBattleSetAcceptableWeaponTypesToAllyCommander("kor", "rod")
  yfBattleSetAcceptableArmorTypesToAllyCommander("kor", "light")
  yfBattleSetClassNameToAllyCommander("tam", "騎士")
  yfBattleSetClassNameToAllyCommander("kor", "魔術師")
  yfBattleSetFaceTextureToAllyCommander("tam", "tam_face.pic")
  yfBattleSetFaceTextureToAllyCommander("kor", "kor_face.pic")
  yfBattleSetProfileTextureToAllyCommander("tam", "tam_profile.pic")
  yfBattleSetProfileTextureToAllyCommander("kor", "kor_profile.pic")
  yfBattleAddEquipment("scroll", 7, 1)
  yfQmFlagInitInt("party", 1)
end

-- The status screen from the world map: the commanders stand in their slots while it runs and
-- the party keeps what it changed. Its word ("" after the return button, "quit").
function DemoStatusScreen()
  DemoLoadParty()
  yfBattleJoinAllyCommander("tam", 0)
  yfBattleJoinAllyCommander("kor", 3)
  local result = yfQmDoStatusScreen(0)
  yfBattleWriteBackParamsToParamsStock()
  return result
end

return function()
  return 0
end
