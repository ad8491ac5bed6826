-- The story's end, after the pass: over the title art, Ren and Tam look back on the journey;
-- a click (or ten seconds) ends the story, which counts as seen, and the title comes back.
return function()
  yfMapClear()
  yfBGSetFixedPicture("title_bg.pic", "")
  DemoMusic(4, true)
  yfMesOpenWinLowerLeftFace("tam", "tam_normal", 448, 128)
  yfMesOpenWinUpperRightFace("ren", "ren_normal", 448, 128)
  yfMesAddMessageSpeed("tam", 8)
  yfMesAddMessageSpeed("ren", 8)
  yfMesText("ren", "峠を越えたわね。\nこれで村も安心よ。")
  yfMesText("tam", "ああ。\n旅はまだ続くけれど、ひとまずここまでだ。")
  if yfWaitMes() ~= 0 then
    return -1
  end
  yfWaitClickInit(1000)
  local click = yfWaitClick(10.0)
  yfWaitClickEnd()
  yfMesWinClose("tam")
  yfMesWinClose("ren")
  if click == "quit" then
    return -1
  end
  yfQmEnding()
  if yfQmFlagIsIntExist("ending") == 0 then
    yfQmFlagInitInt("ending", 1)
  end
  yfQmFlagSetInt("scenario", 300)
  DemoMarkSeen("ending")
  YFSetNextEvent("title", "ev")
  return 0
end
