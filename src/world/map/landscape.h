#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/object_registry.h"
#include "platform/math/vector.h"

class YFEffectObject;
class YFFixedStepParticleEffect;
class YFHeightMap;
class YFRenderObject;
class YFSceneNode;

// The engine's one map object: the map model loaded from "testmap_<name>.dat", the 32 x 32 grid
// of 15-unit cells laid over the terrain, and the selection overlay. The three render objects
// "landscape", "grid" and "selection" are held by the reference manager in the category
// "landscape"; the landscape's scene nodes show whatever objects of those names are loaded.
// Main thread only.
class YFLandscape {
public:
    static constexpr int32_t kGridSize = 32;
    static constexpr float kCellSize = 15.0f;
    static constexpr uint32_t kDefaultGridColor = 0x80808080;

    YFLandscape();
    // Removes the map effects, unreferences (and so unloads) the three objects and deletes the
    // nodes.
    ~YFLandscape();
    YFLandscape(const YFLandscape&) = delete;
    YFLandscape& operator=(const YFLandscape&) = delete;

    // Clears the map, then loads it from the pack member, else the loose file, and makes it the
    // loaded object "landscape": 1, or -1 (no map left then).
    int32_t LoadFromFile(const std::string& name);
    // Reads "testmap_<name>.dat" of data\dat.pak into the object: 1 or -1.
    static int32_t LoadFromPack(YFRenderObject* object, const std::string& name);
    // Unloads the map object and removes the map effects: 1.
    int32_t Clear();

    // Builds the render object "grid" from the cell states and the current height map.
    void BuildGrid();
    // Rebuilds the selection overlay from 1024 values (cell i x 32 + j) and shows it.
    void SetSelectedCells(const uint8_t* values);
    void BuildSelection();
    YFRenderObject* FindSelectionObject() const;
    YFSceneNode* ShowSelection(bool show);
    void SetVisible(bool show);

    // Centre of cell (i, j); y is the terrain height there when asked and known, else 0.
    yf::math::Vector3 GetCellPosition(int32_t i, int32_t j, bool withHeight) const;
    // The cell under a world point: true with (i, j), false (outputs untouched) off the grid.
    static bool GetCellAt(const yf::math::Vector3& point, int32_t* i, int32_t* j);

    // ---- Effects on the map (particles), each also registered without a name in the engine's
    // effect registry ----
    // Keeps the effect, hangs its node under the map node and registers it: 1, or -1 without
    // effect, without map node, without engine, when it is kept already or refused by the registry
    // (the caller still owns it then).
    int32_t AddEffect(YFEffectObject* effect);
    // The same with the node hung at an attach point of the map's models.
    int32_t EmbedEffect(const std::string& attachPoint, YFEffectObject* effect);
    // Every kept effect is taken out of the registry it went into and deleted.
    void RemoveAllEffects();
    const std::vector<YFEffectObject*>& GetEffects() const { return m_effects; }
    // The registry the effects go into (the owning engine's); else the current engine's is taken
    // at the first AddEffect.
    void SetEffectRegistry(YFObjectRegistry<YFEffectObject>* registry) { m_pEffectRegistry = registry; }

    // Per frame from the render pass: drops the finished effects, hands the loaded objects to the
    // nodes and queues the map node. -1 without map node, else 1.
    int32_t Update();

    YFSceneNode* GetMapNode() const { return m_pMapNode.get(); }
    YFSceneNode* GetGridNode() const { return m_pGridNode.get(); }
    YFSceneNode* GetSelectionNode() const { return m_pSelectionNode.get(); }

    uint32_t m_dwGridColor = kDefaultGridColor;
    // State of cell (i, j) at i x 32 + j: 1 red, 2 green, 3 not drawn, others the grid colour.
    std::array<uint8_t, kGridSize * kGridSize> m_cellStates{};

private:
    std::unique_ptr<YFSceneNode> m_pMapNode;
    std::unique_ptr<YFSceneNode> m_pGridNode;
    std::unique_ptr<YFSceneNode> m_pSelectionNode;
    std::vector<YFEffectObject*> m_effects; // owned through the registry they were added to
    YFObjectRegistry<YFEffectObject>* m_pEffectRegistry = nullptr;

    int32_t KeepEffect(YFEffectObject* effect, const std::string* attachPoint);
    void DropFinishedEffects();
};

// The height map of the loaded render object "landscape", or null.
YFHeightMap* GetLandscapeHeightMap();
// Shows or hides the first model of the loaded object "grid"; nothing without one.
void SetGridObjectVisible(bool show);
// A particle effect from the text, placed at the position and turned by `angle` radians, added to
// the map. Nothing without engine or landscape; an effect the map refuses is deleted. The effect
// kept by the map, or null.
YFFixedStepParticleEffect* CreateMapParticleEffect(const yf::math::Vector3& position, float angle,
                                                   const std::string& text);
