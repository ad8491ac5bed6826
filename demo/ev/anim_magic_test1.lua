-- Every spell and technique without an animation of its own: the user casts toward the target,
-- a pale flash and a sparkle at each target, then its damage or healing number.
return function(h)
  -- The shared cast, defined by anim_cast.lua on the first run.
  if not DemoAnimCast then
    yfCallEvent("anim_cast", "ev")
  end
  return DemoAnimCast(h, "pos_target", "magic", "60C0D0FF")
end
