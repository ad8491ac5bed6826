-- The opening scene: the battle map under a pale fog, seen from a camera that glides along its
-- south side for three seconds while it keeps looking at the big hill; then the game ends.
return function()
  yfMapLoad("btl01")
  yfFogSet(150, 700, 168, 184, 208)
  yfCameraSetCurrent("camera_etc")
  yfCameraTimingSetPos(0, "camera_etc", -220, 90, -250)
  yfCameraTimingSetTargetAll(0, "camera_etc", -60, 10, 40, 0, 0, 0)
  yfCameraTimingGotoPos(0, "camera_etc", 160, 70, -230, 3.0)
  if yfWait(3.0) ~= 0 then
    return -1
  end
  yfAppQuit()
  return -1
end
