-- A unit falls: the camera leans toward it, a dark flash, the sparkle of the death particle
-- rises where it stood and the figure sinks away; the battle takes it down afterwards.
return function(h)
  local unit = yfBattleAnimGetNamedNumber(h, "dead_charno")
  local at = yfBattleAnimGetNamed3DVector(h, "pos_dead")
  local fig = "battle_char:" .. unit
  yfCharTimingChangeScaleTo(0.3, fig, 1.0, 0.05, 1.0, 1.0)
  yfBattleAnimStartFlashS(h, "80200010")
  if yfMapAddParticle then
    yfMapAddParticle(at.x, 0, at.z, 0, yfBattleAnimGetNamedString(h, "particle_dead"))
  end
  local eye = yfCameraGetPos("camera_battle")
  local dir = yfCameraGetDir("camera_battle")
  if eye and dir then
    yfCameraTimingGotoPos(0, "camera_battle", eye.x + dir.x * 6, eye.y + dir.y * 6, eye.z + dir.z * 6, 0.4)
    yfCameraTimingGotoPos(1.0, "camera_battle", eye.x, eye.y, eye.z, 0.4)
  end
  yfBattleAnimSetNamedNumber(h, "timing_all_end", 1.5)

  function battleanimfunc_update(h)
  end

  function battleanimfunc_end(h)
    local fig = "battle_char:" .. yfBattleAnimGetNamedNumber(h, "dead_charno")
    yfCharTimingSetScale(0, fig, 1.0, 1.0, 1.0)
  end
  return 0
end
