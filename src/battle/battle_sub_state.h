#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/math/vector.h"

class YFQmBattleScreenState;
struct YFWindowEvent;

// The named numbers, strings and vectors through which a sub-state and its animation script
// exchange values.
struct YFQmBattleAnimParams {
    std::map<std::string, float> m_numbers;
    std::map<std::string, std::string> m_strings;
    std::map<std::string, yf::math::Vector3> m_vectors;
};

// One of the thirteen sub-states of the battle screen: exactly one is active; it receives the
// screen's update, pointer presses and window events, and posts a command when it has done its
// job. Owned by the screen's sub-state table.
class YFQmBattleSubState {
public:
    explicit YFQmBattleSubState(YFQmBattleScreenState* owner) : m_pOwner(owner) {}
    virtual ~YFQmBattleSubState() = default;
    YFQmBattleSubState(const YFQmBattleSubState&) = delete;
    YFQmBattleSubState& operator=(const YFQmBattleSubState&) = delete;

    virtual void Begin(int32_t previousKey) = 0;
    virtual void End(int32_t nextKey) = 0;
    virtual bool OnNotify(const YFWindowEvent& /*event*/) { return false; }
    // Time is the GUI time.
    virtual void Update(float /*time*/) {}
    // x, y in the screen's 800 x 600 design units; button 0 left, 1 middle, 2 right.
    virtual bool OnPointer(float /*x*/, float /*y*/, int32_t /*button*/, int32_t /*extra*/) { return false; }

    YFQmBattleScreenState* m_pOwner; // not owned
    float m_fBeginTime = 0.0f;
    YFQmBattleAnimParams m_params;
    // Animation sequences a sub-state loaded through the battle characters and releases again.
    std::vector<std::string> m_animations;
};
