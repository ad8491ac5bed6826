#pragma once
#include <memory>
#include <string>
#include <vector>

#include "tools/tool_window.h"

class YFCharacterObject;

// The animation tool: lists the model sets of the game data, the model sets loaded as render
// objects and the animation sequences; shows the steps of a sequence; plays a sequence on the
// first character of the scene or makes it that character's base animation; loads, saves,
// unloads, imports and converts model sets. A batch runs one model set per pass of the frame
// loop (between frames, so its boxes can wait for an answer), with the progress dialog; the
// tool takes no input until the batch has ended.
class CDialogAnimation : public YFToolWindow {
public:
    enum : int {
        kDefinedList = 1019,
        kSequenceList = 1020,
        kInfo = 1021,
        kRefresh = 1022,
        kRunAnimation = 1023,
        kSetBaseAnimation = 1024,
        kBinarySave = 1027,
        kBinaryLoad = 1028,
        kXsiLoad = 1029,
        kUnload = 1030,
        kLoadedList = 1031,
        kManagementMode = 1032,
        kXsiToDat = 1033,
        kAutoLoad = 1143,
        kWeapon = 1144,
    };
    enum class Batch { BinaryLoad, XsiLoad, XsiToDat, BinarySave };

    CDialogAnimation();
    ~CDialogAnimation() override;

    // "定義済み" from the game data's model sets in order; "ロード済み" from the loaded render
    // objects, sorted.
    void RefreshLists();
    // The steps of the selected sequence into the info box, one "[i] a : b - c" line each.
    void OnSelchangeSequence();
    // The weapon of 1144, then the selected sequence played from one second after the motion
    // time (or made the base animation) on the scene's first character, with its shadow shown.
    void OnRunAnimation();
    void OnSetBaseAnimation();
    // Starts a batch on the selection of its list; nothing without a selection or while a batch
    // runs. The items are taken by name when the batch starts.
    void StartBatch(Batch kind);
    // One item of the running batch (the next pass's work): true while items remain.
    bool RunBatchStep();
    bool IsBatchRunning() const { return m_pBatch != nullptr; }
    // "UNLOAD" (run between frames: its box waits for the answer).
    void OnUnload();
    // 1032: checking enables the binary save and the conversion; clearing disables those and
    // the XSI load.
    void OnManagementMode();

    // Enabled state of a control that can be disabled (1027, 1029, 1033, 1143); true for others.
    bool IsControlEnabled(int id) const;

    void DrawView(yf::platform::ToolUi& ui) override;

    // The controls.
    std::vector<std::string> m_definedNames;
    std::vector<bool> m_definedSelected;
    std::vector<std::string> m_loadedNames;
    std::vector<bool> m_loadedSelected;
    std::vector<std::string> m_sequenceNames;
    int m_nSequenceSel = -1;
    std::string m_strWeapon;
    std::string m_strInfo;
    bool m_bManagementMode = false;
    bool m_bAutoLoad = false;
    bool m_bBinarySaveEnabled = false; // 1027
    bool m_bXsiLoadEnabled = false;    // 1029
    bool m_bXsiToDatEnabled = false;   // 1033

protected:
    void OnShowWindow(bool show) override;

private:
    struct BatchRun;
    // The scene's first character when engine, view and a sequence selection exist, else null;
    // *sequence is the selected sequence's name.
    YFCharacterObject* PrepareCharacter(std::string* sequence);
    void EndBatch(bool refresh);

    std::unique_ptr<BatchRun> m_pBatch;
};
