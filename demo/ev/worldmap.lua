-- The world map: the hub between story events. Its places and routes live as long as the
-- program, through new games and loads, so they are built here once per run (DemoWorldMapBuilt)
-- and every visit shows, hides and arms them from the game's flags.
-- Places: the capital (start), the forest village (the story's next event), the port (the shop)
-- and the fort (open once the village has been visited).
local function Build()
  -- The places lie along the western coast, each next one further north (up the screen), so that
  -- from any of them the others' labels stand clear of the fixed windows (the money window at
  -- the upper left, the menu at the upper right, the radar at the lower right and the lower-left
  -- menu) while the camera looks at it from the south as the world map starts.
  yfQmWorldMapAddPoint("capital", "王都", -125, -55)
  yfQmWorldMapAddPoint("village", "森の村", -120, 10)
  yfQmWorldMapAddPoint("port", "港町", -150, -20)
  yfQmWorldMapAddPoint("fort", "砦", -130, 80)
  -- Labels of 128 x 32 over a clear band of the same height: boards of 32 x 16 units (the
  -- pass's, in the third row of the picture, is set with the pass in road.lua).
  yfQmWorldMapSetPointBillboard("capital", "deco", "wm_labels.pic", 32, 16, 0, 0, 128, 64)
  yfQmWorldMapSetPointBillboard("village", "deco", "wm_labels.pic", 32, 16, 128, 0, 128, 64)
  yfQmWorldMapSetPointBillboard("port", "deco", "wm_labels.pic", 32, 16, 0, 64, 128, 64)
  yfQmWorldMapSetPointBillboard("fort", "deco", "wm_labels.pic", 32, 16, 128, 64, 128, 64)
  yfQmWorldMapAddRoute("capital", "village")
  yfQmWorldMapAddRoute("capital", "port")
  yfQmWorldMapAddRoute("village", "port")
  yfQmWorldMapAddRoute("village", "fort")
  yfQmWorldMapEnableFreeBattle("fort")
  DemoRoadBuild()
  DemoWorldMapBuilt = 1
end

-- Every place of the world map, the pass's among them (road.lua).
local kPlaces = {"capital", "village", "port", "fort", "pass"}

-- What the flags say: the village's event until it has been seen, the fort after it. Events are
-- set anew each time: those of another game (before a load or a new game) are dropped, and one
-- left from an earlier start would hold the hero where it waits.
local function ApplyFlags()
  yfQmWorldMapClearAllEvents()
  local here = yfQmFlagGetStr("wm_point")
  -- The places where a story event waits (the village's talk, the pass's battle).
  local story = {}
  if yfQmFlagGetInt("village_done") == 0 then
    yfQmWorldMapSetPointEvent("village", "village", "ev", "oneshot")
    story.village = 1
    yfQmWorldMapHidePoint("fort")
    yfQmWorldMapHideRoute("village", "fort")
  else
    yfQmWorldMapShowPoint("fort")
    yfQmWorldMapShowRoute("fort", "village")
  end
  if DemoRoadApplyFlags() then
    story.pass = 1
  end
  -- The world map keeps where the hero stands to itself: the place that a save keeps is the flag
  -- "wm_point", which this script sets when the world map ends. So every other place holds an
  -- event too: arriving there ends the world map, the flag takes the place, and the world map
  -- starts again there (with the fort's "掃討", or the port's shop). A save made after a walk
  -- then loads with the hero where he stood.
  for _, place in ipairs(kPlaces) do
    if place ~= here and not story[place] then
      yfQmWorldMapSetPointEvent(place, "worldmap", "ev", "oneshot")
    end
  end
  -- The shop is open where the hero stands in the port (the menu weighs its "ＳＨＯＰ" only when
  -- the world map starts).
  if here == "port" then
    yfQmWorldMapEnableShop()
  else
    yfQmWorldMapDisableShop()
  end
end

-- The port's goods: a copper axe, a leather armour and herbs.
local function StockShop()
  yfShopInitAllItems()
  yfShopAddItem("weapon", 3)
  yfShopAddItem("armor", 2)
  yfShopAddItem("potion", 0)
end

-- A line in a window at the bottom, until a click.
local function Notice(text)
  yfMesOpenWinLowerNoFace("notice", 560, 96)
  yfMesText("notice", text)
  if yfWaitMes() ~= 0 then
    return -1
  end
  yfWaitClickInit(1000)
  local click = yfWaitClick(8.0)
  yfWaitClickEnd()
  yfMesWinClose("notice")
  if click == "quit" then
    return -1
  end
  return 0
end

return function()
  yfMapLoad("wmap01")
  yfFogSet(260, 900, 168, 184, 208)
  DemoMusic(2)
  if not DemoWorldMapBuilt then
    Build()
  end
  ApplyFlags()
  yfQmWorldMapStart(yfQmFlagGetStr("wm_point"), "", "camera_battle")
  local word, name, folder = yfQmWorldMapWait()
  if word == "quit" or word == "error" then
    return -1
  end
  -- Where the hero stands now (the destination, after a walk) goes with the saves; a loaded
  -- game has brought its own.
  if word ~= "loaded" then
    yfQmFlagSetStr("wm_point", yfQmWorldMapGetCurrentPointName())
  end
  -- The shop opens over the finished world map, which ends once the party has left it. The menu
  -- offers it only where the world map started at the port, and every walk away from there ends
  -- the world map on arrival (ApplyFlags).
  if word == "shop" then
    StockShop()
    local left = yfQmShopWait()
    yfQmWorldMapEnd()
    if left ~= "" then
      return -1
    end
    YFSetNextEvent("worldmap", "ev")
    return 0
  end
  yfQmWorldMapEnd()

  if word == "event" then
    YFSetNextEvent(name, folder)
  elseif word == "loaded" then
    YFSetNextEvent("worldmap", "ev")
  elseif word == "title" then
    yfMapClear()
    YFSetNextEvent("title", "ev")
  elseif word == "battle" then
    YFSetNextEvent("battle01", "ev")
  elseif word == "status" then
    if DemoStatusScreen() == "quit" then
      return -1
    end
    YFSetNextEvent("worldmap", "ev")
  elseif word == "arrange" then
    -- The arrangement outside a battle comes with its screen.
    if Notice("編成画面は準備中です。") ~= 0 then
      return -1
    end
    YFSetNextEvent("worldmap", "ev")
  else
    return -1
  end
  return 0
end
