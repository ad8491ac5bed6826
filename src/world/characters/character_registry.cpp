/*
 * Advances the characters on one shared time and reports their state to the run log. A timeline
 * callback and a direct call both end in Advance, which inactive characters skip. WriteRunLog
 * compares each line with the one kept under the same name from its previous call, then replaces
 * the whole set.
 */
#include "world/characters/character_registry.h"

#include <cstdio>
#include <map>

#include "platform/text/sjis.h"
#include "runtime/run_log.h"
#include "world/characters/character_object.h"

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

void YFCharacterRegistry::WriteRunLog(double t) {
    if (!yf::IsRunLogOpen())
        return;
    // Inverse of the degree factor that character_object.cpp uses, so a direction set as 90
    // degrees is logged as 90.00.
    constexpr double kDegreesPerRadian = 1.0 / 0.01745327777777778;
    std::map<std::string, std::string> lines;
    for (int32_t i = 0; i < GetCount(); ++i) {
        YFCharacterObject* c = GetAt(i);
        if (!c)
            continue;
        const YFSceneNode* node = c->GetMainNode();
        // The node's height includes wave and ground, which m_vPosition.y lacks, and dates from
        // the last Update that placed it.
        const float y = node ? node->m_matLocal._42 : c->m_vPosition.y;
        char numbers[160];
        std::snprintf(numbers, sizeof numbers, " x=%.2f y=%.2f z=%.2f dir=%.2f anim=", c->m_vPosition.x, y,
                      c->m_vPosition.z, c->m_fDirection * kDegreesPerRadian);
        std::string line = "char " + yf::EscapeRunLogText(yf::platform::SjisToUtf8(c->m_strName)) + numbers +
                           yf::EscapeRunLogText(yf::platform::SjisToUtf8(c->ShownSequenceAt(t)));
        auto last = m_loggedLines.find(c->m_strName);
        if (last == m_loggedLines.end() || last->second != line)
            yf::WriteRunLog(line);
        // When two characters share a name, emplace keeps the first one's line.
        lines.emplace(c->m_strName, std::move(line));
    }
    // A character that is gone and comes back is written again.
    m_loggedLines.swap(lines);
}
