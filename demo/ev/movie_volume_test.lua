-- The movie volume test of the volume options: a short sound at the movie volume while the music
-- is silenced. (Movies come with the movie player; the test plays a sound until then.)
return function()
  yfSEPlayNormal(0, "qmse08", 100, 0, 0, 1)
  if yfWait(1.0) ~= 0 then
    return -1
  end
  return 0
end
