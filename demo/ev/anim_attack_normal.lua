-- The blow of a sword, an axe or a rod: the attacker turns to the target, steps in with its
-- attack motion and back; when the blow lands the camera leans in, a spark rises from the target
-- and its damage number spins in, then the screen flashes (a miss shows neither).
return function(h)
  local actor = yfBattleAnimGetActorCharNos(h)[0]
  local target = yfBattleAnimGetTargetCharNos(h)[0]
  local a = yfBattleAnimGetNamed3DVector(h, "pos_actor")
  local t = yfBattleAnimGetNamed3DVector(h, "pos_target")
  local fig = "battle_char:" .. actor
  yfBattleAnimSetNamedString(h, "figure", fig)
  local motion = yfBattleAnimGetCharAnimName(h, actor, "attack")
  if motion ~= "" then
    yfBattleAnimAddAnimToLoad(h, motion)
  end
  local step = a + (t - a):scale(0.4)
  yfCharTimingChangeDirToLookAt(0, fig, t.x, 0, t.z, 0.2)
  yfCharTimingGotoPosForward(0.2, fig, step.x, 0, step.z, 0.3)
  if motion ~= "" then
    yfCharTimingSetAnim(0.5, fig, motion, 0, 0)
  end
  yfSEPlayRelative(0.5, "swing", 80, 0, 0, 1)
  yfCharTimingSetPos(1.3, fig, a.x, 0, a.z)
  yfCharTimingChangeDirToLookAt(1.3, fig, t.x, 0, t.z, 0.1)
  local eye = yfCameraGetPos("camera_battle")
  local dir = yfCameraGetDir("camera_battle")
  if eye and dir then
    yfCameraTimingGotoPos(0.5, "camera_battle", eye.x + dir.x * 10, eye.y + dir.y * 10, eye.z + dir.z * 10, 0.2)
    yfCameraTimingGotoPos(1.2, "camera_battle", eye.x, eye.y, eye.z, 0.4)
  end
  yfBattleAnimSetNamedNumber(h, "timing_all_end", 2.0)

  function battleanimfunc_update(h)
    local now = yfBattleAnimGetNamedNumber(h, "motion_time")
    local before = yfBattleAnimGetNamedNumber(h, "prev_motion_time")
    if before < 0.7 and now >= 0.7 then
      local damage = yfBattleAnimGetNamedNumber(h, "damage")
      local target = yfBattleAnimGetTargetCharNos(h)[0]
      local at = yfBattleAnimGetNamed3DVector(h, "pos_target")
      if damage >= 0 then
        -- A number near the screen's right edge moves inward, so that it is read whole.
        local sx = yfBattleAnimGetScreenPosForWorldPos(h, at)
        local dx = 0
        if sx and sx > 740 then
          dx = -40
        end
        yfBattleAnimStartDamageAnim(h, damage, at + Vector3:new(0, 12, 0), "00FFE040", dx, -20)
        yfSEPlayRelative(0, "hit", 90, 0, 0, 1)
        local spark = ParticleText and ParticleText("spark")
        if yfMapAddParticle and spark then
          yfMapAddParticle(at.x, 8, at.z, 0, spark)
        end
      end
      yfBattleUnfreezeStatWindow(target)
    end
    -- The blow's glow follows the number: white for a critical or killing blow, red for the others.
    if before < 1.0 and now >= 1.0 and yfBattleAnimGetNamedNumber(h, "damage") >= 0 then
      if yfBattleAnimGetNamedNumber(h, "is_critical") == 1 or yfBattleMesIsKilled(yfBattleAnimGetTargetCharNos(h)[0]) then
        yfBattleAnimStartFlash(h, 255, 255, 255, 200)
      else
        yfBattleAnimStartFlashS(h, "80FF4020")
      end
    end
  end

  function battleanimfunc_end(h)
    yfCharTimingSetAnim(0, yfBattleAnimGetNamedString(h, "figure"), "", 0, 0)
  end
  return 0
end
