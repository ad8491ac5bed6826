#pragma once

// Texts of the script runner and the task queue, as the system holds them (Shift-JIS).
namespace yf::app_text {

// "Luaスクリプト<%s>ロードエラー（おそらく文法エラー）"
inline constexpr const char kTextLoadError[] =
    "Lua\x83X\x83N\x83\x8A\x83v\x83g<%s>\x83\x8D\x81[\x83h\x83G\x83\x89\x81["
    "\x81i\x82\xA8\x82\xBB\x82\xE7\x82\xAD\x95\xB6\x96@\x83G\x83\x89\x81[\x81j";
// "Script ランタイムエラー : "
inline constexpr const char kTextRuntimeError[] = "Script \x83\x89\x83\x93\x83^\x83"
                                                  "C\x83\x80\x83G\x83\x89\x81[ : ";
// "Script ファイルエラー"
inline constexpr const char kTextFileError[] = "Script \x83t\x83@\x83"
                                               "C\x83\x8B\x83G\x83\x89\x81[";
// "Script シンタックスエラー"
inline constexpr const char kTextSyntaxError[] = "Script \x83V\x83\x93\x83^\x83"
                                                 "b\x83N\x83X\x83G\x83\x89\x81[";
// "Script メモリエラー"
inline constexpr const char kTextMemoryError[] = "Script \x83\x81\x83\x82\x83\x8A\x83G\x83\x89\x81[";
// "Error: LUAスクリプトがバッファサイズを越えています。"
inline constexpr const char kTextScriptTooLong[] =
    "Error: LUA\x83X\x83N\x83\x8A\x83v\x83g\x82\xAA\x83o\x83"
    "b\x83t\x83@\x83T\x83"
    "C\x83Y\x82\xF0\x89z\x82\xA6\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81"
    "B";
// "Luaスクリプト実行エラー（おそらく文法エラー）"
inline constexpr const char kTextExecSyntaxError[] =
    "Lua\x83X\x83N\x83\x8A\x83v\x83g\x8E\xC0\x8Ds\x83G\x83\x89\x81["
    "\x81i\x82\xA8\x82\xBB\x82\xE7\x82\xAD\x95\xB6\x96@\x83G\x83\x89\x81[\x81j";
// "終了要求がきました。"
inline constexpr const char kTextQuitRequested[] =
    "\x8FI\x97\xB9\x97v\x8B\x81\x82\xAA\x82\xAB\x82\xDC\x82\xB5\x82\xBD\x81"
    "B";
// "Error: スクリプト< %s / %s >が実行できません。ゲームを終了します。"
inline constexpr const char kTextTaskFailed[] =
    "Error: \x83X\x83N\x83\x8A\x83v\x83g< %s / %s "
    ">\x82\xAA\x8E\xC0\x8Ds\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\x83Q\x81[\x83\x80\x82\xF0\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81"
    "B";
// "Error: 実行するタスクがありません。ゲームを終了します。"
inline constexpr const char kTextNoTask[] =
    "Error: \x8E\xC0\x8Ds\x82\xB7\x82\xE9\x83^\x83X\x83N\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B\x83Q\x81[\x83\x80\x82\xF0\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81"
    "B";

} // namespace yf::app_text
