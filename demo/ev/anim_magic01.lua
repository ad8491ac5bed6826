-- ファイア on one unit: the caster raises its staff, the camera leans toward the target, an orange
-- flash and a flame particle at the target, then its damage number.
return function(h)
  -- The demo's spark (a global of the story's scripts; none outside the game's own flow).
  local spark = ParticleText and ParticleText("spark")
  local actor = yfBattleAnimGetActorCharNos(h)[0]
  local t = yfBattleAnimGetNamed3DVector(h, "pos_target")
  local fig = "battle_char:" .. actor
  local motion = yfBattleAnimGetCharAnimName(h, actor, "magic")
  if motion ~= "" then
    yfBattleAnimAddAnimToLoad(h, motion)
    yfCharTimingSetAnim(0.2, fig, motion, 0, 0)
  end
  yfCharTimingChangeDirToLookAt(0, fig, t.x, 0, t.z, 0.2)
  local eye = yfCameraGetPos("camera_battle")
  local dir = yfCameraGetDir("camera_battle")
  if eye and dir then
    yfCameraTimingGotoPos(0.6, "camera_battle", eye.x + dir.x * 10, eye.y + dir.y * 10, eye.z + dir.z * 10, 0.3)
    yfCameraTimingGotoPos(1.6, "camera_battle", eye.x, eye.y, eye.z, 0.4)
  end
  yfBattleAnimSetNamedNumber(h, "timing_all_end", 2.2)

  function battleanimfunc_update(h)
    local now = yfBattleAnimGetNamedNumber(h, "motion_time")
    local before = yfBattleAnimGetNamedNumber(h, "prev_motion_time")
    if before < 0.9 and now >= 0.9 then
      yfBattleAnimStartFlashS(h, "80FF6010")
      local targets = yfBattleAnimGetTargetCharNos(h)
      local at = yfBattleAnimGetNamed3DVector(h, "pos_target")
      if yfMapAddParticle and spark then
        yfMapAddParticle(at.x, 4, at.z, 0, spark)
      end
      local unit = targets[0]
      if yfBattleMesIsDamaged(unit) == 1 then
        yfBattleAnimStartDamageAnim(h, yfBattleMesGetDamagePts(unit), at + Vector3:new(0, 12, 0), "00FF8040", 0, -20)
      end
      yfBattleUnfreezeStatWindow(unit)
    end
  end

  function battleanimfunc_end(h)
    yfCharTimingSetAnim(0, "battle_char:" .. yfBattleAnimGetActorCharNos(h)[0], "", 0, 0)
  end
  return 0
end
