#pragma once
#include <string>
#include <vector>

#include "tools/tool_window.h"

class YFMessageManager;
class YFMessageWindow;

// The face test tool: a message window "mes:facetest" with a face in the middle of the screen,
// whose face can be switched to any entry of the face configuration, with the face's animation
// debugging and mouth movement on or off, and the configuration read again after it was edited.
// The test window is found by its name each time; the tool keeps no id of it.
class CDialogFace : public YFToolWindow {
public:
    enum : int {
        kFaceList = 1145,
        kReload = 1146,
        kStart = 1147,
        kChange = 1148,
        kAnimDebug = 1151,
        kMouth = 1152,
        kNameEdit = 1153,
    };
    static constexpr const char* kWindowName = "mes:facetest";

    CDialogFace() : YFToolWindow("face") {}

    // 1147 ticked (the state in m_bStarted): opens the test window unless one exists; unticked:
    // closes it.
    void OnStart();
    // 1148 clicked, or a double click on the list: the test window takes the selected face.
    void OnChangeFace();
    void OnSelchangeList();
    void OnAnimDebug();
    void OnMouth();
    // Reads the face configuration again and refills the list; an open window keeps its face.
    void OnReload();
    // The close box: hides the dialog, updates the bar, closes the test window, unticks 1147.
    void OnClose() override;

    // The face names of the configuration, in its order.
    void FillFaceList();
    YFMessageWindow* TestWindow() const;

    void DrawView(yf::platform::ToolUi& ui) override;

    std::vector<std::string> m_faceNames;
    int m_nSelection = -1;
    std::string m_strName;
    bool m_bStarted = false;
    bool m_bAnimDebug = false;
    bool m_bMouth = false;

protected:
    void OnShowWindow(bool show) override;

private:
    static YFMessageManager* Manager();
};
