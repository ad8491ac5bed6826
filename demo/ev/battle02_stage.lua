-- The stage of the demo's second battle: Tam alone in the pass beyond the fort, with the
-- bandits' lookouts in the north, on the battle map btl02 (the land of btl01) at evening. He
-- wins by reaching the way out in the east of his start (the escape cells): battle02.lua sets
-- that goal once the battle has begun. The unit records, the unit set and the map come from
-- data\par.pak (demo/battle/battle02.txt).
return function()
  yfBattleInitStage("no_soldiers", "fine", "evening", "plain")

  -- The play-through's party as it stands (story.lua); a stage run on its own loads the hero.
  if DemoLoadParty then
    DemoLoadParty()
  else
    yfBattleLoadAllyCommander("tam", "tam.par")
    yfBattleSetFaceTextureToAllyCommander("tam", "tam_face.pic")
    yfBattleSetProfileTextureToAllyCommander("tam", "tam_profile.pic")
  end

  yfBattleLoadAllEnemy("btl02_units.par")
  yfBattleJoinAllyCommander("tam", 0)
  yfBattleSetWeaponInfo(1, "sword1", "")
  return 0
end
