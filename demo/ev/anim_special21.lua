-- 疾風の息, the wind dragon's breath along a line: the dragon turns to the cell, a green flash,
-- a gust at every target of the line and their damage numbers.
return function(h)
  -- The shared cast, defined by anim_cast.lua on the first run.
  if not DemoAnimCast then
    yfCallEvent("anim_cast", "ev")
  end
  return DemoAnimCast(h, "pos_magic", "special", "7040FFA0")
end
