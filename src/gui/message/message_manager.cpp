/*
 * Opens, finds and closes the message windows and fills the queue of message commands. The window
 * manager holds the windows; this class keeps their ids under the scripts' names and looks a
 * window up again when it needs it. Showing, closing and changing a face act at once, while the
 * Add functions append a command that Update reaches in queue order. A command's window id is not
 * checked when it is queued, but when the command runs.
 */
#include "gui/message/message_manager.h"

#include "engine/scene_services.h"
#include "gui/message/face_config.h"
#include "gui/message/message_voice.h"
#include "gui/message/message_window.h"
#include "gui/windows/window_manager.h"
#include "io/debug_log.h"
#include "io/pack_or_loose.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"

namespace {

constexpr const char* kFaceConfigPack = "data\\cfg.pak";
constexpr const char* kFaceConfigMember = "faceconfig.dat";
constexpr const char* kFaceConfigLoosePath = "data\\dat\\faceconfig.dat";
// Every message window registers under this own name.
constexpr const char* kMessageWindowName = "guimeswin";

} // namespace

// The configuration exists, still empty, from the start, so LoadFaceConfig has an object to read
// into.
YFMessageManager::YFMessageManager() : m_pFaceConfig(std::make_unique<YFFaceConfig>()) {}

// Defined here because the header merely declares YFFaceConfig, and unique_ptr needs the full type
// to delete it.
YFMessageManager::~YFMessageManager() = default;

float YFMessageManager::GameTime() const {
    const YFSceneServices* scene = GetSceneServices();
    return scene ? static_cast<float>(scene->GetGameTime()) : 0.0f;
}

YFMessageVoicePort& YFMessageManager::Voice() const {
    return m_pVoice ? *m_pVoice : ControllerVoicePort();
}

void YFMessageManager::UpdateLayout() {
    YFGuiRect screen;
    const YFGuiWindow* root = YFWindowManager::Instance().GetRootWindow();
    // Both axes scale on their own: a root of 1600 x 900 gives 2 and 1.5. Without a root rectangle
    // the former scales stay.
    if (root && root->GetScreenRect(&screen) > 0) {
        m_fLocalScaleX = screen.width / m_fDesignWidth;
        m_fLocalScaleY = screen.height / m_fDesignHeight;
    }
    YFGuiWindow::UpdateLayout();
}

int32_t YFMessageManager::LoadFaceConfig() {
    if (!m_pFaceConfig)
        return -1;
    // The face configuration is the first thing loaded; from here on the debug log is written.
    yf::EnableDebugLog();
    yf::PackOrLoose where;
    where.packPath = kFaceConfigPack;
    where.memberName = kFaceConfigMember;
    where.loosePath = kFaceConfigLoosePath;
    where.log.memberOpenFailed = nullptr; // this loader writes no line of its own
    where.log.fileOpenFailed = nullptr;
    // Read in place: a failed read leaves what the archive left.
    YFFaceConfig* config = m_pFaceConfig.get();
    return yf::LoadFromPackOrLoose(where,
                                   [config](YFBinaryArchive& archive) { return config->Serialize(archive); });
}

// ---- Windows ----

YFMessageWindow* YFMessageManager::NewWindow(const std::string& name, int32_t width, int32_t height,
                                             int32_t kind, const std::string& faceName, float x, float y) {
    YFWindowManager& windows = YFWindowManager::Instance();
    auto owned = std::make_unique<YFMessageWindow>();
    YFMessageWindow* window = owned.get();
    window->m_fMessageSpeed = m_fDefaultMessageSpeed;
    window->m_fVoiceVolume = 100.0f;
    // Index -1 with m_bChosen set means that no choice is open; StepSelection would read it as
    // finished without an answer.
    window->m_nChosenIndex = -1;
    window->m_bChosen = 1;
    // All message windows share this registered name, which FindMessageWindow tests; the script's
    // name lives in m_windowMap alone.
    const int32_t id = windows.RegisterWindow(owned, kMessageWindowName);
    if (id == 0)
        return nullptr;
    window->Build(this, width, height, kind, faceName);
    // The name is tested after the window has been built, so the new window must be destroyed
    // again. Overwriting the entry instead would leave the first window open but no longer
    // reachable by its name.
    if (m_windowMap.count(name) != 0) {
        windows.DestroyWindow(id);
        return nullptr;
    }
    m_windowMap[name] = id;
    AddChild(id, x, y);
    return window;
}

YFMessageWindow* YFMessageManager::OpenMessageWindow(const std::string& name, int32_t width, int32_t height,
                                                     int32_t kind, const std::string& faceName) {
    // Positions are in the 800 x 600 design: 400 is the middle of the width, and 576 and 24 both
    // lie 24 units from an edge.
    if (kind == MWK_LOWER_LEFT_FACE)
        return NewWindow(name, width, height, kind, faceName, 400.0f, 576.0f);
    if (kind == MWK_UPPER_RIGHT_FACE)
        return NewWindow(name, width, height, kind, faceName, 400.0f, 24.0f);
    return nullptr;
}

YFMessageWindow* YFMessageManager::OpenMessageWindowAt(const std::string& name, int32_t x, int32_t y,
                                                       int32_t width, int32_t height, int32_t kind) {
    // Face kinds are refused because this way of opening has no face name to pass on.
    if (kind != MWK_FREE && kind != MWK_LOWER && kind != MWK_UPPER)
        return nullptr;
    return NewWindow(name, width, height, kind, std::string(), static_cast<float>(x), static_cast<float>(y));
}

void YFMessageManager::CloseMessageWindow(int32_t id) {
    for (auto it = m_windowMap.begin(); it != m_windowMap.end(); ++it) {
        if (it->second == id) {
            m_windowMap.erase(it);
            // The erase has made the iterator invalid, so the loop must end here.
            break;
        }
    }
    YFWindowManager::Instance().DestroyWindow(id);
    // With no current window, StepTyping counts a running text as finished and the queue moves on.
    if (m_nCurrentWindowId == id)
        m_nCurrentWindowId = 0;
}

void YFMessageManager::ShowMessageWindow(int32_t id, bool shown) {
    YFMessageWindow* window = id == 0 ? nullptr : FindMessageWindow(id);
    if (!window)
        return;
    if (shown)
        window->m_nFlags |= WF_SHOWN;
    else
        window->m_nFlags &= ~WF_SHOWN;
    // Called even when the flag did not change: the runner shows a window again just to have its
    // colours worked out anew.
    window->UpdateColours();
}

int32_t YFMessageManager::ChangeFace(int32_t id, const std::string& faceName) {
    YFMessageWindow* window = FindMessageWindow(id);
    return window ? window->ChangeFace(faceName) : -1;
}

YFMessageWindow* YFMessageManager::FindMessageWindow(int32_t id) const {
    YFGuiWindow* window = YFWindowManager::Instance().FindWindow(id);
    if (!window)
        return nullptr;
    const std::string& name = window->m_strName;
    const size_t n = std::char_traits<char>::length(kMessageWindowName);
    // Comparing the end lets a name with something in front of "guimeswin" pass. The length test
    // must come first, because for a shorter name the unsigned subtraction would wrap around.
    if (name.size() < n || name.compare(name.size() - n, n, kMessageWindowName) != 0)
        return nullptr;
    return dynamic_cast<YFMessageWindow*>(window);
}

int32_t YFMessageManager::FindWindowId(const std::string& name) const {
    auto it = m_windowMap.find(name);
    return it == m_windowMap.end() ? 0 : it->second;
}

// ---- Queueing ----

YFMessageCommand* YFMessageManager::Queue(int32_t id, int32_t kind) {
    // The vector holds pointers, so the returned command stays in place when the queue grows; it
    // is valid until PopCommand removes it.
    auto command = std::make_unique<YFMessageCommand>();
    command->m_nWindowId = id;
    command->m_nKind = kind;
    m_commands.push_back(std::move(command));
    return m_commands.back().get();
}

int32_t YFMessageManager::AddText(int32_t id, const std::u16string& text) {
    Queue(id, MC_TEXT)->m_text = text;
    return 1;
}

int32_t YFMessageManager::AddVoice(const std::string& folder, const std::string& fileName,
                                   float volumeOffset) {
    // Searches from the back, past waits and settings, for the newest text. StartText reads the
    // voice once, so the voice has to be added before that text starts.
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
        YFMessageCommand* command = it->get();
        if (!command || command->m_nKind != MC_TEXT)
            continue;
        // This is just a warning; the new voice still replaces the former one.
        if (!command->m_strVoiceFolder.empty())
            yf::platform::ShowMessageBox(
                yf::platform::Sjis("Warning: AddVoice() : 既にボイスが入っています <") + folder + "/" +
                fileName + ">");
        command->m_strVoiceFolder = folder;
        command->m_strVoiceFile = fileName;
        // An offset to the window's voice volume: 100 with an offset of -20 plays at 80.
        command->m_fValue = volumeOffset;
        return 1;
    }
    return -1;
}

int32_t YFMessageManager::AddSelection(int32_t id, const std::u16string& question,
                                       const std::u16string& choice1, const std::u16string& choice2) {
    YFMessageCommand* command = Queue(id, MC_SELECTION);
    command->m_text = question;
    command->m_choice1 = choice1;
    command->m_choice2 = choice2;
    // Serials begin at 1, as RecordSelection ignores 0. A caller must note the number before the
    // next selection is queued.
    command->m_nSerial = ++m_nLastSelectionSerial;
    return 1;
}

int32_t YFMessageManager::AddWait(float seconds) {
    // A wait belongs to no window, hence id 0. Its seconds start to count when the runner reaches
    // it.
    Queue(0, MC_WAIT)->m_fValue = seconds;
    return 1;
}

int32_t YFMessageManager::AddMessageSpeed(int32_t id, float charactersPerSecond) {
    // Settings queue up like texts, so a new speed leaves the texts queued before it as they were.
    Queue(id, MC_MESSAGE_SPEED)->m_fValue = charactersPerSecond;
    return 1;
}

int32_t YFMessageManager::AddVoiceVolume(int32_t id, float volume) {
    Queue(id, MC_VOICE_VOLUME)->m_fValue = volume;
    return 1;
}

int32_t YFMessageManager::AddVoicePosition(int32_t id, float x, float y, float z, bool headRelative) {
    YFMessageCommand* command = Queue(id, MC_VOICE_POSITION);
    command->m_fValue = x;
    command->m_fY = y;
    command->m_fZ = z;
    command->m_nFlag = headRelative ? 1 : 0;
    return 1;
}
