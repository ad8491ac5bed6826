-- The opening: first its movie, a sun rising over the hills; then the scene: the battle map under
-- a pale fog, seen from a camera that glides along its south side for three seconds while it
-- keeps looking at the big hill, smoke rising behind the hilltop. The hero Tam and his
-- companion Ren walk over the hill from both sides, following the ground, and turn to face each
-- other; she wonders, he draws his sword and swings it, leaving a glinting trail, sparks burst
-- from its point at the end of the stroke, and she is startled. The camera closes in on them
-- while they walk; then the talk follows.
return function()
  -- The movie plays over everything, with its own sound: the title's music fades out first. A
  -- movie that cannot play has shown its box and is skipped.
  DemoMusicStop(0.5)
  yfMovieInit("data\\movie\\opening.mpg", 0, 100, 800, 400)
  while yfMovieIsPlaying() == 1 do
    if yfWait(0.1) ~= 0 then
      return -1
    end
  end
  yfMovieStop()

  yfMapLoad("btl01")
  yfFogSet(150, 700, 168, 184, 208)
  -- The talks' music under the scene, and the wind over the hill rising and falling away.
  DemoMusic(5)
  yfLoopSEPlay(0, "wind", 1.5, 0, 60)
  yfLoopSEStop(8.5, 1.0, 0)
  yfCameraSetCurrent("camera_etc")
  yfCameraTimingSetPos(0, "camera_etc", -220, 90, -250)
  yfCameraTimingSetTargetAll(0, "camera_etc", -60, 10, 40, 0, 0, 0)
  yfCameraTimingGotoPos(0, "camera_etc", 160, 70, -230, 3.0)
  -- Then down to the meeting place on the hill's south-east slope, seen from the side.
  yfCameraTimingGotoPos(3.0, "camera_etc", -38, 28, 22, 3.0)
  yfCameraTimingSetTargetGotoPos(3.0, "camera_etc", -63, 21, 41, 3.0)

  -- The two commanders: their models with every animation ("nel" is Ren's unit type).
  yfCharLoad("tam")
  yfCharLoad("nel")
  yfCharNew("tam")
  yfCharNew("ren")
  yfCharSetShadowDir(-45)
  yfCharTimingSetPos(0, "tam", -125, 0, 5)
  yfCharTimingSetDir(0, "tam", 64)
  yfCharTimingSetBaseAnim(0, "tam", "tam:fight", 0)
  yfCharSetWeaponEffectColorsS("tam", "0060a0ff", "00e0f0ff")
  yfCharTimingSetPos(0, "ren", -10, 0, 88)
  yfCharTimingSetDir(0, "ren", -130)
  yfCharTimingSetBaseAnim(0, "ren", "nel:fight", 0)

  -- They walk over the hill for five seconds, standing on the ground as they go.
  yfCharTimingSetAnim(0.5, "tam", "tam:walk", 0, 0)
  yfCharTimingGotoPosForward(0.5, "tam", -70, 0, 32, 5.0)
  yfCharTimingSetAnim(0.5, "ren", "nel:walk", 0, 0)
  yfCharTimingGotoPosForward(0.5, "ren", -56, 0, 50, 5.0)
  yfCharTimingSetAnim(5.5, "tam", "", 0, 0)
  yfCharTimingSetAnim(5.5, "ren", "", 0, 0)

  -- Face to face; the sword is drawn and swung.
  yfCharTimingChangeDirToLookAt(5.6, "tam", -56, 0, 50, 0.6)
  yfCharTimingChangeDirToLookAt(5.6, "ren", -70, 0, 32, 0.6)
  yfCharTimingSetEmotion(6.3, "ren", "question")
  yfCharTimingSetWeapon(6.6, "tam", "sword1")
  yfCharTimingSetAnim(7.0, "tam", "tam:attack", 0, 0)
  yfSEPlayRelative(7.0 + 14 / 30, "swing", 90, 0, 0, 1)
  yfCharTimingSetEmotion(7.5, "ren", "surprised")
  yfCharTimingSetEmotion(9.0, "ren", "")

  -- Smoke rises behind the hilltop while the scene plays.
  local smoke = ParticleText("smoke")
  if smoke then
    yfMapAddParticle(-92, yfMapGetHeight(-92, 78), 78, 0, smoke)
  end

  -- The stroke ends 26 frames into the swing: sparks burst from the sword's point.
  if yfWait(7.0 + 26 / 30) ~= 0 then
    return -1
  end
  local spark = ParticleText("spark")
  if spark then
    yfCharEmbedParticleToWeapon("tam", "tip", 0, 0, 0, 0, spark)
    yfSEPlayRelative(0, "spark", 80, 0, 0, 1)
  end
  if yfWait(9.5 - 7.0 - 26 / 30) ~= 0 then
    return -1
  end
  -- The characters speak next; then the journey begins (opening_end).
  YFSetNextEvent("opening_talk", "ev")
  return 0
end
