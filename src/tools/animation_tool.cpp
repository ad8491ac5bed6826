/*
 * Drives the animation tool window: it lists sequences and model objects, plays a sequence on the
 * first character in the view, and loads, converts, saves or unloads the selected objects. Each
 * list of names has a list of selection flags of the same length, and RefreshLists rebuilds them
 * together. Longer jobs start in StartBatch, which copies the selected names and posts
 * RunBatchStep to the tool's command queue; each step handles one name. EndBatch closes the
 * progress dialog and, where needed, rereads the lists.
 */
#include "tools/animation_tool.h"

#include <algorithm>

#include "engine/anim/anim_object.h"
#include "engine/anim/anim_sequence.h"
#include "engine/model/render_object.h"
#include "engine/model/render_object_reference_manager.h"
#include "engine/root/engine.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "tools/dialog_values.h"
#include "tools/model_set_ops.h"
#include "tools/progress_dialog.h"
#include "tools/tool_command_queue.h"
#include "tools/tool_host.h"
#include "world/characters/character_object.h"

using yf::platform::Sjis;
using yf::tools::Format;

// One running job. It exists exactly as long as m_pBatch is set, which is how StartBatch knows
// that a job is under way. The names are a copy, so rebuilding the lists does not disturb it.
struct CDialogAnimation::BatchRun {
    Batch kind = Batch::BinaryLoad;
    std::vector<std::string> names;
    // Index of the name the coming step will take; equal to names.size() when none is left.
    size_t next = 0;
    CDialogProgress progress;
};

namespace {

bool IsLoaded(const std::string& name) {
    return YFRenderObjectReferenceManager::Instance().FindObject(name) != nullptr;
}

// The message text is converted to Shift-JIS before the name is put in; the name itself goes in as
// it is.
void NameBox(const char* format, const std::string& name) {
    yf::platform::ShowMessageBox(Format(Sjis(format).c_str(), name.c_str()));
}

// Pairs names and flags by index and stops at the shorter list. Names a, b, c with flags true,
// false, true give a and c, in list order.
std::vector<std::string> Selected(const std::vector<std::string>& names, const std::vector<bool>& selected) {
    std::vector<std::string> out;
    for (size_t i = 0; i < names.size() && i < selected.size(); ++i)
        if (selected[i])
            out.push_back(names[i]);
    return out;
}

} // namespace

CDialogAnimation::CDialogAnimation() : YFToolWindow("animation") {}

CDialogAnimation::~CDialogAnimation() {
    // The progress dialog gives this window back its input before the window goes.
    m_pBatch.reset();
}

void CDialogAnimation::OnShowWindow(bool show) {
    if (!show)
        return;
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        return;
    m_sequenceNames.clear();
    // The selection is an index into the list being rebuilt, so it cannot be carried over.
    m_nSequenceSel = -1;
    const YFNamedObjectList<YFAnimSequence>& sequences = engine->m_gameData.m_sequences;
    for (int32_t i = 0; i < sequences.GetCount(); ++i)
        m_sequenceNames.push_back(sequences.GetNameAt(i));
    RefreshLists();
}

void CDialogAnimation::RefreshLists() {
    YF3DEngine* engine = Get3DEngine();
    if (!engine)
        return;
    m_definedNames.clear();
    const YFNamedObjectList<YFAnimObject>& objects = engine->m_gameData.m_objects;
    for (int32_t i = 0; i < objects.GetCount(); ++i)
        m_definedNames.push_back(objects.GetNameAt(i));
    // New flags for the new names: a refresh always drops the selection, as old indices may now
    // mean other objects.
    m_definedSelected.assign(m_definedNames.size(), false);

    m_loadedNames.clear();
    const YFNamedObjectList<YFRenderObject>& loaded = YFRenderObjectReferenceManager::Instance().GetObjects();
    // An entry can have a name without an object behind it; such entries are not offered as
    // loaded.
    for (int32_t i = 0; i < loaded.GetCount(); ++i)
        if (loaded.GetAt(i))
            m_loadedNames.push_back(loaded.GetNameAt(i));
    std::sort(m_loadedNames.begin(), m_loadedNames.end());
    m_loadedSelected.assign(m_loadedNames.size(), false);
}

// Lists the steps of the chosen sequence, one per line, as "[0] step : object - animation". A
// missing step is left out but keeps its number, so [0] may be followed by [2].
void CDialogAnimation::OnSelchangeSequence() {
    YF3DEngine* engine = Get3DEngine();
    if (!engine || m_nSequenceSel < 0 || m_nSequenceSel >= engine->m_gameData.m_sequences.GetCount())
        return;
    const YFAnimSequence* sequence = engine->m_gameData.m_sequences.GetAt(m_nSequenceSel);
    std::string text;
    if (sequence) {
        for (size_t i = 0; i < sequence->m_steps.size(); ++i)
            if (const YFAnimSeqStep* step = sequence->m_steps[i].get())
                text += Format("[%d] %s : %s - %s\n", static_cast<int>(i), step->m_stepName.c_str(),
                               step->m_objectName.c_str(), step->m_animName.c_str());
    }
    m_strInfo = text;
}

// Shared checks for both play commands. On null nothing has been changed: the sequence name is
// written and the weapon set only after a selection, an engine, a view and a character have been
// found.
YFCharacterObject* CDialogAnimation::PrepareCharacter(std::string* sequence) {
    if (m_nSequenceSel < 0 || static_cast<size_t>(m_nSequenceSel) >= m_sequenceNames.size())
        return nullptr;
    YF3DEngine* engine = Get3DEngine();
    if (!engine || !GetToolHost()->HasView())
        return nullptr;
    YFCharacterObject* character = engine->m_characters.GetAt(0);
    if (!character)
        return nullptr;
    *sequence = m_sequenceNames[static_cast<size_t>(m_nSequenceSel)];
    // An empty name takes the weapon away.
    character->SetWeapon(m_strWeapon);
    return character;
}

void CDialogAnimation::OnRunAnimation() {
    std::string sequence;
    YFCharacterObject* character = PrepareCharacter(&sequence);
    if (!character)
        return;
    const float t = static_cast<float>(Get3DEngine()->GetMotionTime());
    // The start lies one second ahead of the motion clock, which leaves time for the posing below.
    character->PlayAnimation(sequence, t + 1.0, t + 1.0);
    character->ShowShadow();
    // Posing the sequence ahead over two seconds brings in what its steps name.
    YFCharacterObject::PoseRecords scratch;
    // The poses go into a scratch record that is not used further; what counts is the work done on
    // the way. With the clock at 10 the times run from 10.00 to 11.98 in steps of 0.02.
    for (int i = 0; i < 100; ++i)
        character->ApplyAnimationPose(t + 0.02 * i, scratch);
}

void CDialogAnimation::OnSetBaseAnimation() {
    std::string sequence;
    YFCharacterObject* character = PrepareCharacter(&sequence);
    if (!character)
        return;
    character->SetBaseAnimation(sequence, Get3DEngine()->GetMotionTime());
}

// Does nothing while another job runs or when nothing is selected. Saving works on the loaded
// objects; the other kinds take their names from the defined ones.
void CDialogAnimation::StartBatch(Batch kind) {
    if (m_pBatch)
        return;
    const bool loadedList = kind == Batch::BinarySave;
    std::vector<std::string> names =
        loadedList ? Selected(m_loadedNames, m_loadedSelected) : Selected(m_definedNames, m_definedSelected);
    if (names.empty())
        return;
    if (kind == Batch::XsiToDat && !Get3DEngine())
        return;
    m_pBatch = std::make_unique<BatchRun>();
    m_pBatch->kind = kind;
    m_pBatch->names = std::move(names);
    // The tool itself owns the dialog: it takes no input (no second batch, no unload) meanwhile.
    m_pBatch->progress.Create(this);
    m_pBatch->progress.SetPos(10);
    // The loading and converting jobs get their first caption from RunBatchStep.
    if (kind == Batch::BinarySave)
        m_pBatch->progress.SetWindowText(Sjis("バイナリデータのセーブ中..."));
    // The queue may call this after the window is gone, so the token is tested before the window
    // is touched. The result of RunBatchStep tells whether another step is wanted.
    GetToolCommands().Post("animation batch",
                           [this, alive = AliveToken()] { return *alive && RunBatchStep(); });
}

// Handles one name and returns true while more remain. A name that fails is reported in a box and
// the job goes on with the next.
bool CDialogAnimation::RunBatchStep() {
    if (!m_pBatch)
        return false;
    BatchRun& batch = *m_pBatch;
    if (batch.next >= batch.names.size()) {
        EndBatch(batch.kind != Batch::BinarySave);
        return false;
    }
    const int n = static_cast<int>(batch.names.size());
    const int k = static_cast<int>(batch.next) + 1;
    // The index moves on before the work starts, so no name is tried twice.
    const std::string name = batch.names[batch.next++];
    // The bar starts at 10 and shares the remaining 90 among the names: with three names the steps
    // end at 40, 70 and 100. Multiplying first keeps the integer division from giving 0.
    const int stepPos = 90 * k / n + 10;
    YF3DEngine* engine = Get3DEngine();
    switch (batch.kind) {
    case Batch::BinaryLoad:
        batch.progress.SetWindowText(Format(Sjis("モデルデータのロード中 ( %d / %d )").c_str(), k, n));
        if (IsLoaded(name)) {
            NameBox("オブジェクト <%s> は既にロードされています。", name);
        } else if (engine) {
            if (engine->LoadModelSet(name) > 0)
                batch.progress.SetPos(stepPos);
            else
                NameBox("オブジェクト <%s> はロードできませんでした。", name);
        }
        break;
    case Batch::XsiLoad:
        batch.progress.SetWindowText(Format(Sjis("XSIのロード中 ( %d / %d )").c_str(), k, n));
        if (IsLoaded(name)) {
            NameBox("オブジェクト <%s> は既にロードされています。", name);
        } else if (!engine) {
            // EndBatch destroys the object that batch refers to, so the step has to return at once
            // without using it again.
            EndBatch(false);
            return false;
        } else {
            engine->ImportModelSetXsi(name);
            batch.progress.SetPos(stepPos);
        }
        break;
    case Batch::XsiToDat:
        batch.progress.SetWindowText(Format(Sjis("XSI to DAT コンバート中 ( %d / %d )").c_str(), k, n));
        if (engine && engine->ConvertModelSetXsiToDat(name) > 0)
            batch.progress.SetPos(stepPos);
        else
            NameBox("オブジェクト <%s> はコンバートできませんでした。", name);
        break;
    case Batch::BinarySave:
        batch.progress.SetWindowText(Format(Sjis("モデルデータのセーブ中 ( %d / %d )").c_str(), k, n));
        if (!engine) {
            EndBatch(false);
            return false;
        }
        if (engine->SaveModelSet(name) <= 0)
            NameBox("オブジェクト <%s> はセーブできませんでした。", name);
        batch.progress.SetPos(stepPos);
        break;
    }
    if (batch.next < batch.names.size())
        return true;
    // Saving does not change which objects are loaded, so the lists, and with them the selection,
    // are kept; the other kinds reread them.
    EndBatch(batch.kind != Batch::BinarySave);
    return false;
}

void CDialogAnimation::EndBatch(bool refresh) {
    if (!m_pBatch)
        return;
    m_pBatch->progress.SetPos(100);
    // Destroying the job also removes the progress dialog, which gives the tool its input back.
    // After this a new batch can start.
    m_pBatch.reset();
    if (refresh)
        RefreshLists();
}

// Stops at the first name that is no longer loaded; names before it have already been unloaded by
// then, and those after it stay.
void CDialogAnimation::OnUnload() {
    const std::vector<std::string> names = Selected(m_loadedNames, m_loadedSelected);
    for (const std::string& name : names) {
        if (!IsLoaded(name)) {
            NameBox("オブジェクト <%s> がありません。", name);
            return;
        }
        if (!Get3DEngine())
            return;
        UnloadRenderObject(name);
    }
    RefreshLists();
}

// Saving and XSI to DAT conversion follow the mode in both directions. XSI loading is merely
// switched off when the mode ends; entering it does not switch that on.
void CDialogAnimation::OnManagementMode() {
    m_bBinarySaveEnabled = m_bManagementMode;
    m_bXsiToDatEnabled = m_bManagementMode;
    if (!m_bManagementMode)
        m_bXsiLoadEnabled = false;
}

// Controls not named here are always enabled, and kAutoLoad is always disabled.
bool CDialogAnimation::IsControlEnabled(int id) const {
    switch (id) {
    case kBinarySave:
        return m_bBinarySaveEnabled;
    case kXsiLoad:
        return m_bXsiLoadEnabled;
    case kXsiToDat:
        return m_bXsiToDatEnabled;
    case kAutoLoad:
        return false;
    default:
        return true;
    }
}
