#pragma once
#include <cstdint>
#include <vector>

#include "base/object_registry.h"
#include "base/result_codes.h"
#include "platform/math/matrix.h"
#include "platform/math/vector.h"

class YFCharacterObject;

// Screen positions of model-space points and the pick of the engine character nearest to a
// screen point, shared by the battle, the world map and the status screens.

// The point through the world matrix and the engine's current view and projection onto the
// window manager's screen (depth 0..1): 1 with screen x, y and depth in *screen.
int32_t ProjectToScreen(const yf::math::Vector3& point, const yf::math::Matrix& world,
                        yf::math::Vector3* screen);
// The screen position of a point in the model space of the engine character with that id: 1;
// -1 when there is no such character, no main node, or the scene has not placed it yet.
int32_t GetCharacterScreenPosById(int32_t id, const yf::math::Vector3& offset, yf::math::Vector3* screen);
// The position in the list of the listed character nearest to the screen point (the first of
// equals) with its distance in pixels: 1; -6 when none can be projected or all lie 10000 pixels
// or more away.
int32_t PickNearestCharacter(float x, float y, const std::vector<int32_t>& ids,
                             const yf::math::Vector3& offset, int32_t* position, float* distance);
// The main node's world matrix of a character the scene has placed: 1; -1 otherwise.
int32_t GetCharacterWorldMatrix(const YFCharacterObject* character, yf::math::Matrix* world);
// Removes the object with that id from the registry and deletes it: true when there was one.
bool UnregisterRenderObject(YFObjectRegistry<YFCharacterObject>& registry, int32_t id);
