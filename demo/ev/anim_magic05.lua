-- ソニックブーム along a line: Kor casts toward the chosen cell, a pale flash and a gust at each
-- target of the line, then their damage numbers.
return function(h)
  -- The shared cast, defined by anim_cast.lua on the first run.
  if not DemoAnimCast then
    yfCallEvent("anim_cast", "ev")
  end
  return DemoAnimCast(h, "pos_magic", "magic", "60C0D0FF")
end
