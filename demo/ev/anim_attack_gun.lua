-- A gunner's shot: the gunner turns to the target and fires from where it stands; the camera
-- leans in, a yellow flash and a spark at the target, then its damage number.
return function(h)
  local actor = yfBattleAnimGetActorCharNos(h)[0]
  local t = yfBattleAnimGetNamed3DVector(h, "pos_target")
  local fig = "battle_char:" .. actor
  local motion = yfBattleAnimGetCharAnimName(h, actor, "gun")
  if motion ~= "" then
    yfBattleAnimAddAnimToLoad(h, motion)
  end
  yfCharTimingChangeDirToLookAt(0, fig, t.x, 0, t.z, 0.2)
  if motion ~= "" then
    yfCharTimingSetAnim(0.3, fig, motion, 0, 0)
  end
  local eye = yfCameraGetPos("camera_battle")
  local dir = yfCameraGetDir("camera_battle")
  if eye and dir then
    yfCameraTimingGotoPos(0.4, "camera_battle", eye.x + dir.x * 8, eye.y + dir.y * 8, eye.z + dir.z * 8, 0.2)
    yfCameraTimingGotoPos(1.1, "camera_battle", eye.x, eye.y, eye.z, 0.4)
  end
  yfBattleAnimSetNamedNumber(h, "timing_all_end", 1.8)

  function battleanimfunc_update(h)
    local now = yfBattleAnimGetNamedNumber(h, "motion_time")
    local before = yfBattleAnimGetNamedNumber(h, "prev_motion_time")
    if before < 0.6 and now >= 0.6 then
      local damage = yfBattleAnimGetNamedNumber(h, "damage")
      local at = yfBattleAnimGetNamed3DVector(h, "pos_target")
      if damage >= 0 then
        yfBattleAnimStartFlashS(h, "70FFF080")
        yfSEPlayRelative(0, "hit", 90, 0, 0, 1)
        yfBattleAnimStartDamageAnim(h, damage, at + Vector3:new(0, 12, 0), "00FFE040", 0, -20)
        local spark = ParticleText and ParticleText("spark")
        if yfMapAddParticle and spark then
          yfMapAddParticle(at.x, 8, at.z, 0, spark)
        end
      end
      yfBattleUnfreezeStatWindow(yfBattleAnimGetTargetCharNos(h)[0])
    end
  end

  function battleanimfunc_end(h)
    yfCharTimingSetAnim(0, "battle_char:" .. yfBattleAnimGetActorCharNos(h)[0], "", 0, 0)
  end
  return 0
end
