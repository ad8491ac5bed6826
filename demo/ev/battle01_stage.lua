-- The stage of the demo's first battle: tam and kor, each with a foot soldier to deploy, against
-- the bandits and two gunners on the battle map btl01, on a fine day on the plain. The unit
-- records, the unit set and the map come from data\par.pak (demo/battle/battle01.txt).
-- Texts the game shows are written as their Shift-JIS bytes, as the game holds them.
return function()
  yfBattleInitStage("use_soldiers", "fine", "daytime", "plain")

  -- The soldier types (icons from sys_buka_icon.pic) and the soldiers in reserve.
  yfBattleAddSoldierInfo("sol1", "sol1.par", "\149\224\149\186", "", "", 0, 0, 32, 32) -- 歩兵
  yfBattleAddSoldierInfo("dra1", "dra1.par", "\148\242\151\179", "", "", 32, 0, 32, 32) -- 飛竜
  yfBattleAddSoldierToStock("sol1")
  yfBattleAddSoldierToStock("sol1")
  yfBattleAddSoldierToStock("dra1")

  -- The party's commanders: the play-through's party as it stands, loaded once (story.lua),
  -- so that a battle keeps what the status screen changed; a stage run on its own (the battle
  -- tests) loads them from their records, what they may equip and how the screens show them.
  if DemoLoadParty then
    DemoLoadParty()
  else
    yfBattleLoadAllyCommander("tam", "tam.par")
    yfBattleLoadAllyCommander("kor", "kor.par")
    yfBattleSetAcceptableWeaponTypesToAllyCommander("tam", "sword", "katana")
    yfBattleSetAcceptableArmorTypesToAllyCommander("tam", "heavy", "light")
    yfBattleSetAcceptableWeaponTypesToAllyCommander("kor", "rod")
    yfBattleSetAcceptableArmorTypesToAllyCommander("kor", "light")
    yfBattleSetClassNameToAllyCommander("tam", "\139\082\142\109") -- 騎士
    yfBattleSetClassNameToAllyCommander("kor", "\150\130\143\112\142\116") -- 魔術師
    yfBattleSetFaceTextureToAllyCommander("tam", "tam_face.pic")
    yfBattleSetFaceTextureToAllyCommander("kor", "kor_face.pic")
    yfBattleSetProfileTextureToAllyCommander("tam", "tam_profile.pic")
    yfBattleSetProfileTextureToAllyCommander("kor", "kor_profile.pic")
  end

  -- The unit set puts the bandits in slots 18 to 20 and gives every slot its start cell; the
  -- commanders lead the first two ally groups; two gunners form the second enemy group.
  yfBattleLoadAllEnemy("btl01_units.par")
  yfBattleJoinAllyCommander("tam", 0)
  yfBattleJoinAllyCommander("kor", 3)
  yfBattleJoinEnemy("gunner.par", 21)
  yfBattleJoinEnemy("gunner.par", 22)

  -- The sword the figures carry. The party's potions and spare equipment are found at the fort
  -- once a play-through (the flag "fort_supplies"): a second battle there gives nothing more.
  yfBattleSetWeaponInfo(1, "sword1", "")
  if yfQmFlagIsIntExist("fort_supplies") == 0 then
    yfBattleAddItem(0, 3)
    yfBattleAddItem(1, 2)
    yfBattleAddEquipment("weapon", 6, 1)
    yfBattleAddEquipment("armor", 2, 1)
    yfQmFlagInitInt("fort_supplies", 1)
  end

  yfBattleSetVictoryCondition("all", "\147\071\130\204\145\083\150\197") -- 敵の全滅
  return 0
end
