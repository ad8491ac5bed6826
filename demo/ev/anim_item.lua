-- An item: the user turns to the target and holds the item up, the camera leans in, a soft
-- green flash and a sparkle at the target, then the points it healed.
return function(h)
  -- The demo's spark (a global of the story's scripts; none outside the game's own flow).
  local spark = ParticleText and ParticleText("spark")
  local actor = yfBattleAnimGetActorCharNos(h)[0]
  local t = yfBattleAnimGetNamed3DVector(h, "pos_target")
  local a = yfBattleAnimGetNamed3DVector(h, "pos_actor")
  local fig = "battle_char:" .. actor
  local motion = yfBattleAnimGetCharAnimName(h, actor, "item")
  if (t - a):length() > 1 then
    yfCharTimingChangeDirToLookAt(0, fig, t.x, 0, t.z, 0.2)
  end
  if motion ~= "" then
    yfBattleAnimAddAnimToLoad(h, motion)
    yfCharTimingSetAnim(0.2, fig, motion, 0, 0)
  end
  local eye = yfCameraGetPos("camera_battle")
  local dir = yfCameraGetDir("camera_battle")
  if eye and dir then
    yfCameraTimingGotoPos(0.3, "camera_battle", eye.x + dir.x * 6, eye.y + dir.y * 6, eye.z + dir.z * 6, 0.3)
    yfCameraTimingGotoPos(1.3, "camera_battle", eye.x, eye.y, eye.z, 0.4)
  end
  yfBattleAnimSetNamedNumber(h, "timing_all_end", 1.8)

  function battleanimfunc_update(h)
    local now = yfBattleAnimGetNamedNumber(h, "motion_time")
    local before = yfBattleAnimGetNamedNumber(h, "prev_motion_time")
    if before < 0.6 and now >= 0.6 then
      local unit = yfBattleAnimGetTargetCharNos(h)[0]
      local at = yfBattleAnimGetNamed3DVector(h, "pos_target")
      yfBattleAnimStartFlashS(h, "5040FF80")
      if yfMapAddParticle and spark then
        yfMapAddParticle(at.x, 4, at.z, 0, spark)
      end
      if yfBattleMesIsHealed(unit) == 1 then
        yfBattleAnimStartDamageAnim(h, yfBattleMesGetHealPts(unit), at + Vector3:new(0, 12, 0), "0040FF80", 0, -20)
      end
      yfBattleUnfreezeStatWindow(unit)
    end
  end

  function battleanimfunc_end(h)
    yfCharTimingSetAnim(0, "battle_char:" .. yfBattleAnimGetActorCharNos(h)[0], "", 0, 0)
  end
  return 0
end
