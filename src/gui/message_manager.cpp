#include "gui/message_manager.h"

#include "engine/engine.h"
#include "gui/face_config.h"
#include "gui/window_manager.h"
#include "io/debug_log.h"
#include "io/pack_or_loose.h"

namespace {

constexpr const char* kFaceConfigPack = "data\\cfg.pak";
constexpr const char* kFaceConfigMember = "faceconfig.dat";
constexpr const char* kFaceConfigLoosePath = "data\\dat\\faceconfig.dat";
// Every message window registers under this own name.
constexpr const char* kMessageWindowName = "guimeswin";

} // namespace

YFMessageManager::YFMessageManager() : m_pFaceConfig(std::make_unique<YFFaceConfig>()) {}

YFMessageManager::~YFMessageManager() = default;

float YFMessageManager::GameTime() const {
    const YF3DEngine* engine = Get3DEngine();
    return engine ? static_cast<float>(engine->GetGameTime()) : 0.0f;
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

int32_t YFMessageManager::AddWait(float seconds) {
    auto command = std::make_unique<YFMessageCommand>();
    command->m_nKind = MC_WAIT;
    command->m_fValue = seconds;
    m_commands.push_back(std::move(command));
    return 1;
}

void YFMessageManager::PopCommand() {
    if (!m_commands.empty())
        m_commands.erase(m_commands.begin());
}

void YFMessageManager::GoIdle() {
    m_nRunnerState = MR_IDLE;
    m_nCurrentWindowId = 0;
}

bool YFMessageManager::StartCommand() {
    const float t = GameTime();
    if (m_commands.empty() || !m_commands.front())
        return true;
    const YFMessageCommand& command = *m_commands.front();
    switch (command.m_nKind) {
    case MC_WAIT:
        m_nRunnerState = MR_WAITING;
        m_fWaitEnd = t + command.m_fValue;
        return false;
    default:
        // Texts, choices and window settings act on message windows; a command whose message
        // window does not exist is dropped, and no message window exists yet.
        return true;
    }
}

void YFMessageManager::Update() {
    const float t = GameTime();
    switch (m_nRunnerState) {
    case MR_TYPING:
    case MR_SELECTING:
        // A text or choice whose message window is gone is done.
        if (FindMessageWindow(m_nCurrentWindowId))
            return;
        PopCommand();
        break;
    case MR_WAITING:
        if (t < m_fWaitEnd)
            return;
        PopCommand();
        break;
    default:
        break;
    }
    while (!m_commands.empty()) {
        if (!StartCommand())
            return;
        PopCommand();
    }
    if (m_nRunnerState != MR_IDLE)
        GoIdle();
}

YFGuiWindow* YFMessageManager::FindMessageWindow(int32_t id) const {
    YFGuiWindow* window = YFWindowManager::Instance().FindWindow(id);
    if (!window)
        return nullptr;
    const std::string& name = window->m_strName;
    const size_t n = std::char_traits<char>::length(kMessageWindowName);
    if (name.size() < n || name.compare(name.size() - n, n, kMessageWindowName) != 0)
        return nullptr;
    return window;
}

void YFMessageManager::SkipTyping() {
    // Typing happens only in the current message window; without one there is nothing to skip.
    if (!FindMessageWindow(m_nCurrentWindowId))
        return;
}

float YFMessageManager::SkippedVoiceRest(float length, float dv) {
    if (!(length > 0.0f) || !(length > dv))
        return 0.0f;
    float rest = length - dv;
    if (rest >= 30.0f)
        return 30.0f;
    if (rest <= 0.5f)
        return 0.0f;
    return rest;
}
