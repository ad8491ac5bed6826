#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/saves/save_files.h"
#include "gui/windows/picture_window.h"

// The save and load list: ten slot rows with their save time and chapter, and a cancel button,
// over the whole screen. Loading resumes the game from the slot; saving writes it (overwriting
// without asking). When it finishes it tells its owner (event 9, the result in the third
// parameter): 0 cancelled, 1 loaded, 2 saved.
class YFQmSaveListWindow : public YFPictureWindow {
public:
    static constexpr int32_t kModeSave = 0;
    static constexpr int32_t kModeLoad = 1;
    static constexpr int32_t kEventFinished = 9;
    static constexpr int32_t kResultCancelled = 0;
    static constexpr int32_t kResultLoaded = 1;
    static constexpr int32_t kResultSaved = 2;

    YFQmSaveListWindow() = default;
    ~YFQmSaveListWindow() override = default;

    void UpdateLayout() override;
    bool OnNotify(const YFWindowEvent& event) override;

    void Build(int32_t ownerId, int32_t mode);
    // The ten rows from the slot files as they are now.
    void BuildRows();

    // What a slot row shows.
    struct SlotText {
        std::string label;   // " 1. 2026/12/14 15:04", " 1. 未 使 用" ...
        std::string chapter; // "第１章", empty for an empty slot
        bool usable = false; // the header reads: the row can be clicked in load mode
    };
    // Reads the slot file's header: an empty slot (no file, not a save) or a used one.
    static SlotText ReadSlot(int32_t slot);

    int32_t m_nCancelButtonId = 0;
    std::vector<int32_t> m_frameParts;
    std::vector<int32_t> m_rowButtonIds;
    int32_t m_nMode = kModeSave;
    int32_t m_nOwnerId = 0;

private:
    void Finish(int32_t result);
    void LoadSlot(const std::string& fileName);
    void SaveSlot(const std::string& fileName);
};

// The file name of slot 0..9 ("savedata\\save01.dat" ...), else empty.
std::string SaveSlotFileName(int32_t slot);

// The list's module: one list at a time.
void OpenSaveListWindow(int32_t ownerId, int32_t mode);
YFQmSaveListWindow* FindSaveListWindow();
// Closes the open list without a new result.
void CloseSaveListWindow();
bool IsSaveListFinished();
int32_t GetSaveListResult();
