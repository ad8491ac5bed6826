// Loading event scripts by folder and name: the member of the event pack first, the loose file
// below data second, both through the data layer's pack-then-loose routine.
#include <cstdio>
#include <string>

#include "io/game_path.h"
#include "io/pack_manager.h"
#include "io/pack_or_loose.h"
#include "platform/dialog/message_box.h"
#include "runtime/script_runner.h"
#include "runtime/script_texts.h"

namespace {

const char kEventPack[] = "data\\ev.pak";

// Script loading writes no debug-log lines.
yf::PackOrLoose Place(std::string packPath, std::string memberName, std::string loosePath) {
    yf::PackOrLoose where;
    where.packPath = std::move(packPath);
    where.memberName = std::move(memberName);
    where.loosePath = std::move(loosePath);
    where.log.memberOpenFailed = nullptr;
    where.log.fileOpenFailed = nullptr;
    return where;
}

// A script name and folder from data or scripts never lead out of the game's folders.
bool InsideGameFolders(const std::string& name, const std::string& folder) {
    return !name.empty() && yf::NormalizeGamePath("data\\" + folder + "\\" + name).has_value();
}

} // namespace

int32_t LoadScriptFromPack(const std::string& name, const std::string& folder, char* buffer, int32_t capacity,
                           int32_t& size) {
    if (!InsideGameFolders(name, folder))
        return kResultError;
    const auto directory = YFPackManager::Instance().GetDirectory(kEventPack);
    if (!directory) {
        // A missing pack is normal (loose scripts only); one that is there but unreadable is said.
        if (FILE* file = yf::OpenGameFile(kEventPack, "rb")) {
            std::fclose(file);
            yf::NotePackDamage(kEventPack, folder + "\\" + name + ".lua", true,
                               "data\\" + folder + "\\" + name + ".lua");
        }
        return kResultError;
    }
    int32_t index = directory->FindMember(folder + "\\" + name + ".lb");
    if (index < 0)
        index = directory->FindMember(folder + "\\" + name + ".lua");
    if (index < 0)
        return kResultNotInPack;
    const YFQmPackFileInfo* entry = directory->m_entries[static_cast<size_t>(index)].get();
    if (!entry || entry->m_size <= 0 || entry->m_size > capacity - 1)
        return kResultError;

    // The entry's own name, so that the exact comparison finds the entry the lookup found.
    int32_t room = capacity - 1;
    if (YFPackManager::ReadMember(kEventPack, *directory, entry->m_name, buffer, &room) <= 0) {
        const std::string member = entry->m_name;
        const size_t dot = member.rfind('.');
        yf::NotePackDamage(kEventPack, member, false,
                           "data\\" + folder + "\\" + name +
                               (dot == std::string::npos ? "" : member.substr(dot)));
        return kResultError;
    }
    size = entry->m_size;
    return kResultDone;
}

int32_t LoadScriptFromFile(const std::string& name, const std::string& folder, char* buffer, int32_t capacity,
                           int32_t& size) {
    if (!InsideGameFolders(name, folder) || capacity < 2)
        return kResultError;
    for (const char* extension : {".lb", ".lua"}) {
        bool opened = false;
        bool tooLong = false;
        int32_t count = 0;
        const auto where = Place(std::string(), std::string(), "data\\" + folder + "\\" + name + extension);
        const int32_t result = yf::ReadFromPackOrLoose(where, [&](YFByteSource& source) {
            opened = true;
            count = source.Read(buffer, 1, capacity - 1);
            if (count <= 0)
                return -1;
            char extra;
            if (source.Read(&extra, 1, 1) == 1) {
                tooLong = true;
                return -1;
            }
            return 1;
        });
        if (!opened)
            continue; // no such file: the next extension
        if (tooLong)
            yf::platform::ShowMessageBox(yf::app_text::kTextScriptTooLong);
        if (result != 1)
            return kResultError;
        buffer[count] = '\0';
        size = count;
        return kResultDone;
    }
    return kResultError;
}
