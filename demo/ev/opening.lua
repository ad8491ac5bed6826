-- The opening scene: for now a second of the empty scene, then the game ends.
return function()
  if yfWait(1.0) ~= 0 then
    return -1
  end
  yfAppQuit()
  return -1
end
