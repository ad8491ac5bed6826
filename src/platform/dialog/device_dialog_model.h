#pragma once
#include <optional>
#include <string>
#include <vector>

namespace yf::platform {

// The start dialog and the device dialog as plain data: adapters, their devices and full-screen
// modes, the window / full-screen choice and the multisample type, and what OK and Cancel (the
// start dialog's quit) do. The caller builds the table from the 3D device's enumeration and acts
// on the outcome; the view (RunDeviceDialog) only draws and forwards the player's choices.
// All texts are Shift-JIS.

struct DeviceDialogMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    std::vector<int> multisampleTypes; // types the device accepts in this mode (0 is implied)
};

struct DeviceDialogDevice {
    std::string name;
    bool canRenderWindowed = false;
    std::vector<DeviceDialogMode> modes;
    std::vector<int> windowedMultisampleTypes; // types accepted with the desktop format
    int currentMode = 0;
    bool windowed = false;
    int multisampleType = 0;
};

struct DeviceDialogAdapter {
    std::string description;
    std::vector<DeviceDialogDevice> devices;
    int currentDevice = 0;
};

enum class DeviceDialogKind {
    Start,        // before the game: OK starts it, Cancel quits
    DeviceSelect, // from the menu: OK without a change counts as Cancel
};

struct DeviceDialogTexts {
    std::string caption, okButton, cancelButton;
    std::string windowRadio, fullscreenRadio;
    std::string renderingGroup, resolutionLabel, resolutionNote;
    std::string deviceGroup, adapterLabel, deviceLabel;
    std::string multisampleGroup, multisampleLabel, multisampleNote;
    std::string recommendedSuffix, multisampleNone, samplesSuffix; // "（推奨）", "なし（標準）", " ｻﾝﾌﾟﾙ"

    static DeviceDialogTexts For(DeviceDialogKind kind);
};

struct DeviceDialogSetup {
    DeviceDialogKind kind = DeviceDialogKind::Start;
    std::vector<DeviceDialogAdapter> adapters;
    int currentAdapter = 0;
    bool enumerationOk = true; // false: the table is incomplete; only full screen can be chosen
    bool commandLineWindow = false;
    bool commandLineFullscreen = false;
    std::optional<DeviceDialogTexts> texts; // default: DeviceDialogTexts::For(kind)
};

struct DeviceDialogChoice {
    int adapter = 0;
    int device = 0;
    int mode = 0;
    bool windowed = false;
    int multisampleType = 0;

    bool operator==(const DeviceDialogChoice&) const = default;
};

struct ScreenMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;

    bool operator==(const ScreenMode&) const = default;
};

struct DeviceDialogOutcome {
    bool ok = false;      // ended with OK; false: Cancel (the start dialog's quit)
    bool changed = false; // the choice differs from the one the dialog opened with
    DeviceDialogChoice choice;
    // Set when OK was pressed with full screen chosen: the mode to remember for the next start.
    std::optional<ScreenMode> fullScreenModeToStore;
};

class DeviceDialogModel {
public:
    explicit DeviceDialogModel(DeviceDialogSetup setup);

    DeviceDialogKind Kind() const { return m_kind; }
    const DeviceDialogTexts& Texts() const { return m_texts; }
    const DeviceDialogChoice& Choice() const { return m_choice; }
    const DeviceDialogChoice& InitialChoice() const { return m_initial; }
    // The table; PressOk stores a changed choice into it.
    const std::vector<DeviceDialogAdapter>& Adapters() const { return m_adapters; }

    // List items as shown, and which of them is selected (-1: none).
    std::vector<std::string> AdapterItems() const;
    std::vector<std::string> DeviceItems() const;
    std::vector<std::string> ModeItems() const;
    std::vector<std::string> MultisampleItems() const;
    std::vector<int> MultisampleTypes() const; // the types behind MultisampleItems
    int MultisampleSelection() const;

    bool WindowedEnabled() const;
    bool ModeListEnabled() const { return !m_choice.windowed; }
    bool MultisampleEnabled() const { return MultisampleTypes().size() > 1; }
    bool CanPressOk() const;

    void SelectAdapter(int index);
    void SelectDevice(int index);
    void SelectMode(int index);
    void SetWindowed(bool windowed);
    void SelectMultisample(int itemIndex);

    DeviceDialogOutcome PressOk();
    DeviceDialogOutcome PressCancel();
    // What a run without a player answers: window mode where the device allows it, then OK.
    DeviceDialogOutcome PressDefault();

private:
    const DeviceDialogAdapter* CurrentAdapter() const;
    const DeviceDialogDevice* CurrentDevice() const;
    const DeviceDialogMode* CurrentMode() const;
    void TakeDeviceDefaults();
    void KeepMultisampleOffered();

    DeviceDialogKind m_kind;
    DeviceDialogTexts m_texts;
    std::vector<DeviceDialogAdapter> m_adapters;
    bool m_enumerationOk;
    DeviceDialogChoice m_choice;
    DeviceDialogChoice m_initial;
};

} // namespace yf::platform
