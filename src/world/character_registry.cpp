/*
 * Moves the active characters to each time the timeline reports and hands one shared animation
 * data pointer to the registered characters, active or not; both walks pass over empty places.
 */
#include "world/character_registry.h"

#include "world/character_object.h"

YFCharacterRegistry::YFCharacterRegistry() = default;

YFCharacterRegistry::~YFCharacterRegistry() = default;

void YFCharacterRegistry::OnTime(double time) {
    Update(time);
}

void YFCharacterRegistry::Update(double t) {
    for (int32_t i = 0; i < GetCount(); ++i) {
        YFCharacterObject* character = GetAt(i);
        if (character && character->m_bActive)
            character->Advance(t);
    }
}

void YFCharacterRegistry::SetAnimData(YFGameData* gameData) {
    for (int32_t i = 0; i < GetCount(); ++i)
        if (YFCharacterObject* character = GetAt(i))
            character->m_pAnimData = gameData;
}
