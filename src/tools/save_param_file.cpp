/*
 * Saves the unit set of a battle to a file picked in a chooser and reports the outcome in a
 * message box. SaveParamFileFromTool only opens the chooser; its callback hands the picked path to
 * SaveParamFileTo, which asks about replacing, saves and reports.
 */
#include "tools/save_param_file.h"

#include "game/data/battle_files.h"
#include "io/game_path.h"
#include "platform/dialog/message_box.h"
#include "platform/text/sjis.h"
#include "tools/file_chooser.h"

using yf::platform::MessageBoxButtons;
using yf::platform::MessageBoxIcon;
using yf::platform::MessageBoxResult;
using yf::platform::Sjis;

namespace {

void DataSaveBox(const char* text) {
    yf::platform::ShowMessageBox(Sjis(text), "DATASAVE");
}

} // namespace

void SaveParamFileFromTool(YFQmBattleField* field) {
    if (!field)
        return;
    // The callback keeps the bare field pointer, so the field must still exist when the chooser
    // answers.
    YFFileChooser::Open(Sjis("パラメータSAVE"), "param", {{"par(*.par)", "par"}}, false, "par",
                        [field](const std::optional<std::string>& gamePath) {
                            // The chooser gives no file: cancelled, as a dialog that did not end
                            // with OK.
                            if (!gamePath) {
                                DataSaveBox("ファイルOPEN失敗 にゃー？");
                                return;
                            }
                            SaveParamFileTo(field, *gamePath);
                        });
}

void SaveParamFileTo(YFQmBattleField* field, const std::string& gamePath) {
    if (!field)
        return;
    // A path that does not resolve skips the question. Any answer but OK returns without saving
    // and without an outcome box.
    if (yf::ResolveGamePath(gamePath) &&
        yf::platform::ShowMessageBox(Sjis("上書きしますか？"), Sjis("確認"), MessageBoxButtons::OkCancel,
                                     MessageBoxIcon::Question, 1) != MessageBoxResult::Ok)
        return;
    switch (YFQmBattleFiles::SaveUnitSetFile(field, gamePath)) {
    case YFQmBattleFiles::kSaved:
        DataSaveBox("セーブに成功");
        break;
    case YFQmBattleFiles::kSaveCannotOpen:
        DataSaveBox("ファイルをOPENできません");
        break;
    // Every result other than saved and cannot open ends here.
    default:
        DataSaveBox("セーブに失敗");
        break;
    }
}
