-- The first event of the game. An event script's chunk returns the event function, which the
-- script runner then calls; the demo's opening scene grows here.
return function()
end
