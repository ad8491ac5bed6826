-- The event at the forest village: Tam and Ren hear of the enemy's fort; the fort appears on the
-- world map. (The battle there comes with the battle screens.) The talk plays over the world
-- map's scenery at the village, seen by the world map's camera where the walk left it.
return function()
  if DemoReplay then
    -- From the gallery there is no play-through: the land alone, seen from above the village.
    yfMapLoad("wmap01")
    yfCameraSetCurrent("camera_etc")
    yfCameraTimingSetPos(0, "camera_etc", 10, 70, -180)
    yfCameraTimingSetTargetAll(0, "camera_etc", 10, 0, -30, 0, 0, 0)
  else
    yfQmWorldMapInitForEvent("village", "")
    yfCameraSetCurrent("camera_battle")
  end
  DemoMusic(5)
  yfMesOpenWinLowerLeftFace("tam", "tam_normal", 448, 128)
  yfMesOpenWinUpperRightFace("ren", "ren_normal", 448, 128)
  yfMesAddMessageSpeed("tam", 8)
  yfMesAddMessageSpeed("ren", 8)
  yfMesText("ren", "村の人が言うには、\n東の砦に敵が集まっているそうよ。")
  yfMesText("tam", "砦か……。\n準備ができたら向かおう。")
  if yfWaitMes() ~= 0 then
    return -1
  end
  yfWaitClickInit(1000)
  if yfWaitClick(6.0) == "quit" then
    return -1
  end
  yfWaitClickEnd()
  yfMesWinClose("tam")
  yfMesWinClose("ren")
  if not DemoReplay then
    yfQmWorldMapEnd()
    yfQmFlagSetInt("village_done", 1)
    yfQmFlagSetInt("scenario", 100)
  end
  DemoMarkSeen("village")
  DemoAfterEvent()
  return 0
end
