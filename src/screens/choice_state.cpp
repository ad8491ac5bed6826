/*
 * Builds the window in which a script's labels become a column of buttons, and the state that
 * carries it. Init registers the window, has it built and hangs it in the state. A click then runs
 * from OnNotify through FindButton to the word at the same index, which is handed to the current
 * state window as its result. Button ids and words are parallel lists, so their indices must stay
 * in step.
 */
#include "screens/choice_state.h"

#include <algorithm>

#include "gui/sprites/sprite_manager.h"
#include "gui/windows/picture_button.h"
#include "gui/windows/window_manager.h"

void YFQmChoiceWindow::Build(const std::vector<std::string>& labels, const std::vector<std::string>& words) {
    YFWindowManager& manager = YFWindowManager::Instance();
    m_words = words;
    const size_t count = std::min(labels.size(), words.size());
    m_nFlags |= WF_SHOWN | WF_SCALE_WITH_PARENT;
    AddHitRect(YFGuiRect{-350.0f, -250.0f, 700.0f, 500.0f});
    // Starting from zeros keeps index i paired with m_words[i] even when a button in the middle
    // fails to register; FindButton skips the zeros.
    m_buttonIds.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        auto button = std::make_unique<YFPictureButton>();
        button->SetOwnerAndSize(m_nId, 200.0f, 28.0f);
        float cellWidth = 16.0f, cellHeight = 20.0f;
        if (manager.m_pSprites)
            manager.m_pSprites->GetFontCellSize(manager.m_nDefaultFontId, &cellWidth, &cellHeight);
        // Cell width and spacing add up to 16, so a font with 12-wide cells gets a spacing of 4.
        const float spacing = 16.0f - cellWidth;
        button->AddImage(true, "", "", 0.0f, 0.0f, 200.0f, 28.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                         0xA08080A0);
        button->AddImage(false, "", "", 0.0f, 0.0f, 200.0f, 28.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                         0xA0404080);
        button->AddText(true, labels[i], 10.5f, 4.5f, cellWidth, cellHeight, spacing, 0.0f, 0xFFFFFFFF, 0);
        button->AddText(false, labels[i], 11.0f, 5.0f, cellWidth, cellHeight, spacing, 0.0f, 0xFFA0A0A0, 0);
        const int32_t id = manager.RegisterWindow(button, "menu_button");
        if (id == 0)
            continue;
        // A button 200 wide placed at -100 is centred on the origin, and the 32 step leaves 4
        // between buttons 28 high.
        AddChild(id, -100.0f, 32.0f * static_cast<float>(i));
        m_buttonIds[i] = id;
    }
}

bool YFQmChoiceWindow::OnNotify(const YFWindowEvent& event) {
    if (event.code != WE_CLICKED || m_buttonIds.empty())
        return false;
    const int32_t index = FindButton(event.sender);
    if (index < 0 || index >= static_cast<int32_t>(m_words.size()))
        return false;
    BeginFinishCurrentState(m_words[static_cast<size_t>(index)]);
    return true;
}

YFQmChoiceState::YFQmChoiceState() {
    m_strStateName = "selection_state";
}

void YFQmChoiceState::Init(const std::vector<std::string>& labels, const std::vector<std::string>& words) {
    UpdateLayout();
    auto ownedWindow = std::make_unique<YFQmChoiceWindow>();
    YFQmChoiceWindow* window = ownedWindow.get();
    const int32_t id = YFWindowManager::Instance().RegisterWindow(ownedWindow, "selection_window");
    if (id == 0)
        return;
    m_nMenuWindowId = id;
    // Build hands m_nId to the buttons as their owner, so it runs only after the window has been
    // registered.
    window->Build(labels, words);
    AddChild(id, 400.0f, 300.0f);
}
