#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/vector.h"

class YF3DEngine;
class YFCharacterObject;
class YFQmBattleData;

// The forty 3D figures "battle_char:%d" of the battle and the deployment screen, one per unit
// info entry, kept in the engine's character registry by id: made once per battle, placed on
// their cells with their type's fight motion and their weapon, picked by the pointer, and
// deleted at the battle's end. It also counts the animation references it loads for them under
// the category "battlechar". Main thread only.
class YFQmBattleCharacterSet {
public:
    static constexpr int32_t kCount = 40;

    // The unit info, unit types, weapons and conditions come from the data (not owned).
    explicit YFQmBattleCharacterSet(const YFQmBattleData* data);
    // Deletes the characters still registered with the engine they were made in; the recorded
    // animation references are not released.
    ~YFQmBattleCharacterSet();
    YFQmBattleCharacterSet(const YFQmBattleCharacterSet&) = delete;
    YFQmBattleCharacterSet& operator=(const YFQmBattleCharacterSet&) = delete;

    // Makes the 40 characters, hidden, unless they exist; clears the member set either way.
    void CreateCharacters();
    // Shows character n standing on (column, row) with its type's fight motion and weapon and
    // makes it a member: 1; -1 when n has no character. Without an action map the character is
    // only shown.
    int32_t SetUpCharacter(int32_t n, int32_t column, int32_t row, bool adjust);
    // Hides character n and, for a member, releases its fight motion.
    void TakeDownCharacter(int32_t n, bool adjust);
    // The condition icons of the unit's conditions 0..4 that are set: 1, or -1 without character.
    int32_t RefreshConditionIcons(int32_t n);
    // The unit's weapon model ("sword1" when it reports none): 1, or -1 without character.
    int32_t RefreshWeapon(int32_t n);
    // Stands the character on the middle of the cell (height 0; the origin without a map).
    int32_t PlaceOnCell(int32_t n, int32_t column, int32_t row);
    void ShowCharacters(bool shown);
    // Deletes every character, forgets the members and releases every recorded animation.
    void RemoveAll(bool adjust);
    int32_t LoadPendingModels();

    // Animation references of the sequences of the engine's animation data: 1, or -1 when a
    // release finds no such name or an adjustment fails to load a model.
    int32_t LoadAnimation(const std::string& name, bool adjust);
    int32_t ReleaseAnimation(const std::string& name, bool adjust);
    int32_t LoadAnimations(const std::vector<std::string>& names, bool adjust);
    int32_t ReleaseAnimations(const std::vector<std::string>& names, bool adjust);
    int32_t ReleaseAllAnimations(bool adjust);

    // The character, or null when it was never made or is gone from the engine.
    YFCharacterObject* GetCharacter(int32_t n) const;
    // Screen x, y and depth of a point in the character's model space: 1; -1 without character
    // or before the scene has placed it.
    int32_t GetScreenPos(int32_t n, const yf::math::Vector3& offset, yf::math::Vector3* screen) const;
    // The listed number nearest to the screen point: 1 with it and its distance; -6 when none.
    int32_t PickNearest(float x, float y, const std::vector<int32_t>& numbers,
                        const yf::math::Vector3& offset, int32_t* chosen, float* distance) const;

    bool IsMember(int32_t n) const;
    const std::vector<std::string>& GetLoadedAnimations() const { return m_loadedAnimations; }
    int32_t GetCharacterId(int32_t n) const;

private:
    // The engine the characters live in, while it is still the current one.
    YF3DEngine* LiveEngine() const;
    void DeleteCharacters();
    bool AnyCharacterLeft() const;

    const YFQmBattleData* m_pData; // not owned
    std::vector<int32_t> m_ids;
    std::vector<uint8_t> m_members;
    std::vector<std::string> m_loadedAnimations;
    YF3DEngine* m_pEngine = nullptr; // not owned; taken by the first CreateCharacters
};
