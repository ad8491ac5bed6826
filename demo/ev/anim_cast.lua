-- The cast shared by the battle animations of a spell or technique without an effect of its own
-- (anim_magic05, anim_magic_test1, anim_special21): the actor plays its motion of that kind and
-- turns toward the named position, the camera moves in and back, and at 0.9 seconds a flash of
-- the given colour and, at each target, the spark and its damage or healing number. The
-- animation scripts load this script on their first run.
function DemoAnimCast(h, position, motionKind, flashColour)
  -- The demo's spark (a global of the story's scripts; none outside the game's own flow).
  local spark = ParticleText and ParticleText("spark")
  local actor = yfBattleAnimGetActorCharNos(h)[0]
  local t = yfBattleAnimGetNamed3DVector(h, position)
  local fig = "battle_char:" .. actor
  local motion = yfBattleAnimGetCharAnimName(h, actor, motionKind)
  if motion ~= "" then
    yfBattleAnimAddAnimToLoad(h, motion)
    yfCharTimingSetAnim(0.2, fig, motion, 0, 0)
  end
  yfCharTimingChangeDirToLookAt(0, fig, t.x, 0, t.z, 0.2)
  local eye = yfCameraGetPos("camera_battle")
  local dir = yfCameraGetDir("camera_battle")
  if eye and dir then
    yfCameraTimingGotoPos(0.6, "camera_battle", eye.x + dir.x * 8, eye.y + dir.y * 8, eye.z + dir.z * 8, 0.3)
    yfCameraTimingGotoPos(1.6, "camera_battle", eye.x, eye.y, eye.z, 0.4)
  end
  yfBattleAnimSetNamedNumber(h, "timing_all_end", 2.2)

  function battleanimfunc_update(h)
    local now = yfBattleAnimGetNamedNumber(h, "motion_time")
    local before = yfBattleAnimGetNamedNumber(h, "prev_motion_time")
    if before < 0.9 and now >= 0.9 then
      yfBattleAnimStartFlashS(h, flashColour)
      yfSEPlayRelative(0, "spark", 80, 0, 0, 1)
      local targets = yfBattleAnimGetTargetCharNos(h)
      for i = 0, targets.size - 1 do
        local unit = targets[i]
        local cx, cy = yfBattleGet3DPosXY(unit)
        local p = Vector3:new((cx - 16) * 15 + 7.5, 12, -(cy - 16) * 15 - 7.5)
        if yfMapAddParticle and spark then
          yfMapAddParticle(p.x, 4, p.z, 0, spark)
        end
        if yfBattleMesIsDamaged(unit) == 1 then
          yfBattleAnimStartDamageAnim(h, yfBattleMesGetDamagePts(unit), p, "00FFE040", 0, -20)
        elseif yfBattleMesIsHealed(unit) == 1 then
          yfBattleAnimStartDamageAnim(h, yfBattleMesGetHealPts(unit), p, "0040FF80", 0, -20)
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

return function()
  return 0
end
