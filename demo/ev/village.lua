-- The event at the forest village: Tam and Ren hear of the enemy's fort; the fort appears on the
-- world map. (The battle there comes with the battle screens.)
return function()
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
    yfQmFlagSetInt("village_done", 1)
    yfQmFlagSetInt("scenario", 100)
  end
  DemoMarkSeen("village")
  DemoAfterEvent()
  return 0
end
