-- The first event of the game. An event script's chunk returns the event function, which the
-- script runner then calls. It defines the story's shared steps (story.lua, road.lua) and queues
-- the title, which runs once this event has ended.
return function()
  yfCallEvent("story", "ev")
  yfCallEvent("road", "ev")
  YFSetNextEvent("title", "ev")
  return 0
end
