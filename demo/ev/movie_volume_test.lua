-- The movie volume test of the volume options: two seconds of the opening movie in the middle of
-- the screen, at the movie volume, while the music is silenced.
return function()
  yfMovieInit("data\\movie\\opening.mpg", 200, 200, 400, 200)
  local waited = 0
  while yfMovieIsPlaying() == 1 and waited < 2.0 do
    if yfWait(0.1) ~= 0 then
      yfMovieStop()
      return -1
    end
    waited = waited + 0.1
  end
  yfMovieStop()
  return 0
end
