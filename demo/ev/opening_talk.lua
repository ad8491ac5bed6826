-- The talk after the opening scene: the hero Tam (lower left) and his companion Ren (upper
-- right) speak in message windows with their faces and voices. Tam's question is a two-way
-- choice whose answer changes the lines that follow; then a click (or ten seconds) goes on, the
-- windows close and the journey begins (opening_end).
return function()
  yfMesOpenWinLowerLeftFace("tam", "tam_normal", 448, 128)
  yfMesOpenWinUpperRightFace("ren", "ren_normal", 448, 128)
  yfMesAddMessageSpeed("tam", 8)
  yfMesAddMessageSpeed("ren", 8)

  yfMesText("tam", "レン、見えるか。\nあの丘の向こうに、敵がいる。")
  yfMesVoice("opening", "tam_01")
  yfMesText("tam", "今夜のうちに、ここを越えなければならない。")
  yfMesVoice("opening", "tam_02")
  yfMesText("ren", "わかってる。\nでも、兵たちはもう疲れているわ。")
  yfMesVoice("opening", "ren_01")
  if yfWaitMes() ~= 0 then
    return -1
  end

  yfMesWinChangeFace("ren", "ren_angry")
  yfMesText("ren", "無理をさせれば、\n明日の戦いで負ける。")
  yfMesVoice("opening", "ren_02")
  yfMesText("tam", "どうする……。")
  yfMesVoice("opening", "tam_03")
  local answer = yfMesSelection("tam", "今夜のうちに進むか、朝まで休むか。", "今夜のうちに進む", "朝まで休む")
  if answer == "quit" then
    return -1
  end

  -- Each answer has its own lines; a face changes at once, so it waits for the line before.
  if answer == "1" then
    yfMesText("tam", "今夜のうちに進む。\nみんなに伝えてくれ。")
    yfMesVoice("opening", "tam_04")
  else
    yfMesWinChangeFace("tam", "tam_smile")
    yfMesText("tam", "そうだな。\n朝まで休もう。")
    yfMesVoice("opening", "tam_05")
  end
  if yfWaitMes() ~= 0 then
    return -1
  end
  yfMesWinChangeFace("ren", "ren_normal")
  if answer == "1" then
    yfMesText("ren", "……わかったわ。\nあなたを信じる。")
    yfMesVoice("opening", "ren_03")
  else
    yfMesText("ren", "ありがとう。\nみんな、喜ぶわ。")
    yfMesVoice("opening", "ren_04")
  end
  if yfWaitMes() ~= 0 then
    return -1
  end

  -- A click anywhere goes on; without one the story goes on after ten seconds.
  yfWaitClickInit(1000)
  if yfWaitClick(10.0) == "quit" then
    return -1
  end
  yfWaitClickEnd()
  yfMesWinClose("tam")
  yfMesWinClose("ren")
  YFSetNextEvent("opening_end", "ev")
  return 0
end
