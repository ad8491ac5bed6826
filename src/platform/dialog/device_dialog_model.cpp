/*
 * Holds the selection rules of the device dialog, without any drawing. The choice is a set of
 * indices into the adapter table, resolved step by step from adapter to device to mode, and a
 * failed step yields null for the rest. Each accepted change of adapter, device, mode or window
 * state ends by checking that the multisample type is still offered. OK compares the choice with
 * the one recorded at construction and writes a changed one back into the table, while Cancel
 * reports the recorded one.
 */
#include "platform/dialog/device_dialog_model.h"

#include "base/product.h"
#include "platform/text/sjis.h"

#include <algorithm>

namespace yf::platform {
namespace {

// Rejects negative indices before the cast to an unsigned type, and every index when the list is
// empty.
template <class T> bool InRange(const std::vector<T>& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size();
}

} // namespace

// Caption, both button texts and the full-screen label depend on the kind; the other texts are
// shared. Labels keep their & marks here, and the view strips them.
DeviceDialogTexts DeviceDialogTexts::For(DeviceDialogKind kind) {
    DeviceDialogTexts t;
    if (kind == DeviceDialogKind::Start) {
        t.caption = Sjis(yf::ProductTitleAnd("の開始"));
        t.okButton = Sjis("QuenMoorの開始");
        t.cancelButton = Sjis("終了");
        t.fullscreenRadio = Sjis("フルスクリーン（推奨）(&F)");
    } else {
        t.caption = Sjis("ディスプレイデバイスの選択");
        t.okButton = Sjis("OK");
        t.cancelButton = Sjis("キャンセル");
        t.fullscreenRadio = Sjis("フルスクリーンモード(&F)");
    }
    t.windowRadio = Sjis("ウィンドウモード(&W)");
    t.renderingGroup = Sjis("描画モード");
    t.resolutionLabel = Sjis("解像度：");
    t.resolutionNote = Sjis("※800x600 32bitまたは16bitが推奨モードです");
    t.deviceGroup = Sjis("描画デバイス");
    t.adapterLabel = Sjis("アダプタ(&A)");
    t.deviceLabel = Sjis("デバイス(&D)");
    t.multisampleGroup = Sjis("マルチサンプル");
    t.multisampleLabel = Sjis("マルチサンプルタイプ(&M)");
    t.multisampleNote = Sjis("※「なし」以外ではﾋﾞﾃﾞｵカードやﾄﾞﾗｲﾊﾞによって不具合が発生する場合があります");
    t.recommendedSuffix = Sjis("（推奨）");
    t.multisampleNone = Sjis("なし（標準）");
    t.samplesSuffix = Sjis(" ｻﾝﾌﾟﾙ");
    return t;
}

// Later steps override earlier ones: the table's stored settings, then the command line, then the
// result of the enumeration, and last the check of the multisample type.
DeviceDialogModel::DeviceDialogModel(DeviceDialogSetup setup)
    : m_kind(setup.kind), m_texts(setup.texts ? *setup.texts : DeviceDialogTexts::For(setup.kind)),
      m_adapters(std::move(setup.adapters)), m_enumerationOk(setup.enumerationOk) {
    // A bad adapter index falls back to 0. With an empty table that still resolves to nothing, so
    // the remaining fields keep their zeros and OK stays unavailable.
    m_choice.adapter = InRange(m_adapters, setup.currentAdapter) ? setup.currentAdapter : 0;
    if (const DeviceDialogAdapter* a = CurrentAdapter())
        m_choice.device = a->currentDevice;
    if (const DeviceDialogDevice* d = CurrentDevice()) {
        m_choice.mode = d->currentMode;
        m_choice.windowed = d->windowed;
        m_choice.multisampleType = d->multisampleType;
    }
    // `window` wins over `fullscreen` when both are given.
    if (setup.commandLineFullscreen)
        m_choice.windowed = false;
    if (setup.commandLineWindow)
        m_choice.windowed = true;
    // Comes after the command line, so an incomplete table forces full screen even when a window
    // was asked for.
    if (!m_enumerationOk)
        m_choice.windowed = false;
    KeepMultisampleOffered();
    // Recorded after all corrections, so that a corrected setting does not count as a change made
    // by the player.
    m_initial = m_choice;
}

const DeviceDialogAdapter* DeviceDialogModel::CurrentAdapter() const {
    return InRange(m_adapters, m_choice.adapter) ? &m_adapters[static_cast<size_t>(m_choice.adapter)]
                                                 : nullptr;
}

// The device index may come from the table's own currentDevice, so it is checked on every use
// rather than when it is stored.
const DeviceDialogDevice* DeviceDialogModel::CurrentDevice() const {
    const DeviceDialogAdapter* a = CurrentAdapter();
    return a && InRange(a->devices, m_choice.device) ? &a->devices[static_cast<size_t>(m_choice.device)]
                                                     : nullptr;
}

const DeviceDialogMode* DeviceDialogModel::CurrentMode() const {
    const DeviceDialogDevice* d = CurrentDevice();
    return d && InRange(d->modes, m_choice.mode) ? &d->modes[static_cast<size_t>(m_choice.mode)] : nullptr;
}

std::vector<std::string> DeviceDialogModel::AdapterItems() const {
    std::vector<std::string> items;
    for (const DeviceDialogAdapter& a : m_adapters)
        items.push_back(a.description);
    return items;
}

std::vector<std::string> DeviceDialogModel::DeviceItems() const {
    std::vector<std::string> items;
    if (const DeviceDialogAdapter* a = CurrentAdapter())
        for (const DeviceDialogDevice& d : a->devices)
            items.push_back(d.name);
    return items;
}

std::vector<std::string> DeviceDialogModel::ModeItems() const {
    std::vector<std::string> items;
    const DeviceDialogDevice* d = CurrentDevice();
    if (!d)
        return items;
    for (const DeviceDialogMode& m : d->modes) {
        std::string item = std::to_string(m.width) + " x " + std::to_string(m.height) + " " +
                           std::to_string(m.bitsPerPixel) + "bit";
        // Both 800 x 600 at 16 and at 32 bits get the suffix; 800 x 600 at 24 bits does not.
        if (m.width == 800 && m.height == 600 && (m.bitsPerPixel == 16 || m.bitsPerPixel == 32))
            item += m_texts.recommendedSuffix;
        items.push_back(item);
    }
    return items;
}

std::vector<int> DeviceDialogModel::MultisampleTypes() const {
    // Type 0 (none) always works; 1 is not a type; beyond 16 there are none.
    std::vector<int> types{0};
    const DeviceDialogDevice* d = CurrentDevice();
    const DeviceDialogMode* m = CurrentMode();
    const std::vector<int>* offered = nullptr;
    // In a window the types depend on the device alone, in full screen on the selected mode.
    // Without a device or mode the list is just type 0.
    if (d && m_choice.windowed)
        offered = &d->windowedMultisampleTypes;
    else if (m)
        offered = &m->multisampleTypes;
    if (offered) {
        // Walking the numbers instead of the offered list sorts the result and drops duplicates
        // and values out of range: an offer of 4, 1, 2, 4 gives 0, 2, 4.
        for (int t = 2; t <= 16; ++t)
            if (std::find(offered->begin(), offered->end(), t) != offered->end())
                types.push_back(t);
    }
    return types;
}

std::vector<std::string> DeviceDialogModel::MultisampleItems() const {
    std::vector<std::string> items;
    // Items keep the order of MultisampleTypes, because SelectMultisample uses the item's index to
    // look up the type.
    for (int t : MultisampleTypes())
        items.push_back(t == 0 ? m_texts.multisampleNone : std::to_string(t) + m_texts.samplesSuffix);
    return items;
}

// Returns a position in the list, not the type itself: with types 0, 2, 4 a choice of type 4 gives
// 2. A type that is not in the list gives 0.
int DeviceDialogModel::MultisampleSelection() const {
    std::vector<int> types = MultisampleTypes();
    auto it = std::find(types.begin(), types.end(), m_choice.multisampleType);
    return it == types.end() ? 0 : static_cast<int>(it - types.begin());
}

bool DeviceDialogModel::WindowedEnabled() const {
    const DeviceDialogDevice* d = CurrentDevice();
    return m_enumerationOk && d && d->canRenderWindowed;
}

// A mode resolves only if its adapter and device do as well, so this one test covers all three
// indices.
bool DeviceDialogModel::CanPressOk() const {
    return CurrentMode() != nullptr;
}

// The multisample type is not taken from the new device. The current one is carried over, and
// callers run KeepMultisampleOffered afterwards to drop it if it is not offered.
void DeviceDialogModel::TakeDeviceDefaults() {
    if (const DeviceDialogDevice* d = CurrentDevice()) {
        m_choice.mode = d->currentMode;
        m_choice.windowed = d->windowed && m_enumerationOk;
    }
}

// The shown selection and the choice must agree: a type the new device or mode does not offer
// falls back to the first offered one (none).
void DeviceDialogModel::KeepMultisampleOffered() {
    std::vector<int> types = MultisampleTypes();
    if (std::find(types.begin(), types.end(), m_choice.multisampleType) == types.end())
        m_choice.multisampleType = types.front();
}

void DeviceDialogModel::SelectAdapter(int index) {
    if (!InRange(m_adapters, index))
        return;
    // The adapter must be set first, since TakeDeviceDefaults finds the device through it.
    m_choice.adapter = index;
    m_choice.device = m_adapters[static_cast<size_t>(index)].currentDevice;
    TakeDeviceDefaults();
    KeepMultisampleOffered();
}

void DeviceDialogModel::SelectDevice(int index) {
    const DeviceDialogAdapter* a = CurrentAdapter();
    if (!a || !InRange(a->devices, index))
        return;
    m_choice.device = index;
    TakeDeviceDefaults();
    KeepMultisampleOffered();
}

void DeviceDialogModel::SelectMode(int index) {
    const DeviceDialogDevice* d = CurrentDevice();
    if (!d || !InRange(d->modes, index))
        return;
    m_choice.mode = index;
    KeepMultisampleOffered();
}

// A request for a window is ignored where none is possible; a request for full screen is accepted
// in every case. The list of types differs between the two, hence the check at the end.
void DeviceDialogModel::SetWindowed(bool windowed) {
    if (windowed && !WindowedEnabled())
        return;
    m_choice.windowed = windowed;
    KeepMultisampleOffered();
}

void DeviceDialogModel::SelectMultisample(int itemIndex) {
    std::vector<int> types = MultisampleTypes();
    if (!InRange(types, itemIndex))
        return;
    m_choice.multisampleType = types[static_cast<size_t>(itemIndex)];
}

DeviceDialogOutcome DeviceDialogModel::PressOk() {
    if (!CanPressOk())
        return PressCancel();
    DeviceDialogOutcome out;
    out.choice = m_choice;
    // After a failed enumeration OK always counts as a change, so even the device dialog reports
    // ok for an untouched choice.
    out.changed = !m_enumerationOk || m_choice != m_initial;
    if (out.changed) {
        // The indices need no check here, because CanPressOk has resolved all three. Only the
        // chosen adapter and device are updated; other entries keep their stored settings.
        DeviceDialogAdapter& a = m_adapters[static_cast<size_t>(m_choice.adapter)];
        a.currentDevice = m_choice.device;
        DeviceDialogDevice& d = a.devices[static_cast<size_t>(m_choice.device)];
        d.currentMode = m_choice.mode;
        d.windowed = m_choice.windowed;
        d.multisampleType = m_choice.multisampleType;
        out.ok = true;
    } else {
        // An unchanged choice starts the game from the start dialog but is no success in the
        // device dialog. The full-screen mode below is filled in either way.
        out.ok = m_kind == DeviceDialogKind::Start;
    }
    // A full-screen choice is remembered even when nothing changed; a window remembers nothing.
    if (!m_choice.windowed) {
        const DeviceDialogMode* m = CurrentMode();
        out.fullScreenModeToStore = ScreenMode{m->width, m->height, m->bitsPerPixel};
    }
    return out;
}

// Reports the opening choice but does not reset m_choice, so Choice() may still return what the
// player last selected.
DeviceDialogOutcome DeviceDialogModel::PressCancel() {
    DeviceDialogOutcome out;
    out.ok = false;
    out.choice = m_initial;
    return out;
}

// If this turns a full-screen choice into a window, PressOk sees a change and stores it in the
// table. With no valid mode, PressOk answers as Cancel.
DeviceDialogOutcome DeviceDialogModel::PressDefault() {
    if (WindowedEnabled())
        SetWindowed(true);
    return PressOk();
}

} // namespace yf::platform
