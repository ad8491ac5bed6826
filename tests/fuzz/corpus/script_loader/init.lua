-- The first event of the game. An event script's chunk returns the event function, which the
-- script runner then calls. It queues the next event, which runs once this one has ended.
return function()
  YFSetNextEvent("opening", "ev")
  return 0
end
