-- Runs once at start-up, before the window opens, with the application as its argument: the
-- system settings (screen mode, volumes ...) come back from system.dat. On the first start there
-- is no system.dat yet, and the defaults stand.
return function(app)
  yfQmSystemFlagLoad()
  return 0
end
