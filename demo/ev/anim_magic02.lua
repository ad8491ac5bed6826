-- ファイアボール on an area: the caster raises its staff toward the chosen cell, the camera leans
-- in, a red flash, a burst at the cell, then each target's damage number, one after another.
return function(h)
  -- The demo's spark (a global of the story's scripts; none outside the game's own flow).
  local spark = ParticleText and ParticleText("spark")
  local actor = yfBattleAnimGetActorCharNos(h)[0]
  local c = yfBattleAnimGetNamed3DVector(h, "pos_magic")
  local fig = "battle_char:" .. actor
  local motion = yfBattleAnimGetCharAnimName(h, actor, "magic")
  if motion ~= "" then
    yfBattleAnimAddAnimToLoad(h, motion)
    yfCharTimingSetAnim(0.2, fig, motion, 0, 0)
  end
  yfCharTimingChangeDirToLookAt(0, fig, c.x, 0, c.z, 0.2)
  local eye = yfCameraGetPos("camera_battle")
  local dir = yfCameraGetDir("camera_battle")
  if eye and dir then
    yfCameraTimingGotoPos(0.6, "camera_battle", eye.x + dir.x * 14, eye.y + dir.y * 14, eye.z + dir.z * 14, 0.3)
    yfCameraTimingGotoPos(2.0, "camera_battle", eye.x, eye.y, eye.z, 0.4)
  end
  yfBattleAnimSetNamedNumber(h, "timing_all_end", 2.6)
  -- The burst rises a little above the chosen cell.
  yfBattleAnimSetNamed3DVector(h, "burst", c + Vector3:new(0, 4, 0))

  function battleanimfunc_update(h)
    local now = yfBattleAnimGetNamedNumber(h, "motion_time")
    local before = yfBattleAnimGetNamedNumber(h, "prev_motion_time")
    if before < 0.9 and now >= 0.9 then
      yfBattleAnimStartFlash(h, 255, 64, 0, 160)
      local c = yfBattleAnimGetNamed3DVector(h, "burst")
      if yfMapAddParticle and spark then
        yfMapAddParticle(c.x, c.y, c.z, 0, spark)
      end
    end
    -- The targets' numbers follow each other by a fifth of a second.
    local targets = yfBattleAnimGetTargetCharNos(h)
    for i = 0, targets.size - 1 do
      local at = 1.0 + i * 0.2
      if before < at and now >= at then
        local unit = targets[i]
        local cx, cy = yfBattleGet3DPosXY(unit)
        local p = Vector3:new((cx - 16) * 15 + 7.5, 0, -(cy - 16) * 15 - 7.5)
        if yfBattleMesIsDamaged(unit) == 1 then
          yfBattleAnimStartDamageAnim(h, yfBattleMesGetDamagePts(unit), p + Vector3:new(0, 12, 0), "00FF6030", 0, -20)
        end
        yfBattleUnfreezeStatWindow(unit)
      end
    end
  end

  function battleanimfunc_end(h)
    yfCharTimingSetAnim(0, "battle_char:" .. yfBattleAnimGetActorCharNos(h)[0], "", 0, 0)
  end
  return 0
end
