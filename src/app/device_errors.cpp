/*
 * Maps error codes of the device framework and the graphics layer to Japanese messages and puts
 * them on screen. ShowDeviceErrorBox takes the base text from DeviceErrorText, lets the kind add a
 * closing sentence or change the icon, and opens a box with an OK button. Nothing is kept between
 * calls, and ending the game or changing the device is left to the caller.
 */
#include "app/device_errors.h"

#include "app/d3d_enumeration.h"
#include "base/product.h"
#include "platform/dialog/message_box.h"
#include "platform/gfx/gfx_types.h"
#include "platform/text/sjis.h"

using yf::platform::Sjis;

std::string DeviceErrorText(int32_t code) {
    switch (code) {
    case yf::gfx::kOutOfMemory:
        return Sjis("メモリ不足です。\n");
    case kD3DAppErrNoDirect3D:
        return Sjis("Direct3Dを初期化できませんでした。\nDirectXバージョン8以降が正しくインストール\n"
                    "されているかご確認ください。\n");
    case kD3DAppErrNoCompatibleDevices:
        return Sjis("Direct3Dと互換性のあるデバイスが\n見つかりませんでした。\n");
    case kD3DAppErrNoWindowableDevices:
        return Sjis(
            "現在のビデオ設定ではこのゲームを\nウィンドウモードで動かすことができません。\n"
            "デスクトップの設定を１６ビットか３２ビットの\nモードに変更して、ゲームを再起動してください。\n");
    case kD3DAppErrNoHardwareDevice:
        return Sjis("ハードウェアDirect3Dデバイスが\n見つかりません。\n");
    case kD3DAppErrHalNotCompatible:
        return Sjis("本ゲームに必要なDirect3D機能が\nこのビデオカードにありません。\n");
    case kD3DAppErrNoWindowedHal:
        return Sjis("このビデオカードはウィンドウに描画できません。\n");
    case kD3DAppErrNoDesktopHal:
        return Sjis("現在のデスクトップ設定ではウィンドウに\n描画できません。\n");
    case kD3DAppErrNoHalThisMode:
        return Sjis("本ゲームに必要なDirect3D機能が\n現在のデスクトップ設定にありません。\n");
    case kD3DAppErrNonZeroRefCount:
        return Sjis("Direct3Dオブジェクトのリファレンスが\nゼロではありません。\n"
                    "クリーンアップが正常に行われませんでした。\n");
    case kD3DAppErrMediaNotFound:
        return Sjis("必要なメディアをロードできません。\n");
    case kD3DAppErrResetFailed:
        return Sjis("Direct3Dデバイスをリセットできません。\n");
    case yf::gfx::kOutOfVideoMemory:
        return Sjis("ビデオメモリ不足です。\n");
    default:
        return Sjis("アプリケーションエラーです。\n");
    }
}

void ShowDeviceErrorBox(int32_t code, int kind) {
    using yf::platform::MessageBoxButtons;
    using yf::platform::MessageBoxIcon;
    // Each base text ends with a line end and both additions begin with two, so an addition stands
    // two empty lines below the message.
    std::string text = DeviceErrorText(code);
    // The warning icon holds for every kind but the fatal one; a kind that is neither constant,
    // such as 0, shows the base text unchanged.
    MessageBoxIcon icon = MessageBoxIcon::Warning;
    if (kind == kDeviceErrorFatal) {
        text += Sjis("\n\nゲームを終了します。");
        icon = MessageBoxIcon::Error;
    } else if (kind == kDeviceErrorToReference) {
        text += Sjis("\n\nリファレンスラスタライザに変更しようとしています。\n"
                     "完全なDirect3Dの機能を持ちますが、極めて遅く動作します。\n");
    }
    yf::platform::ShowMessageBox(text, yf::kProductTitle, MessageBoxButtons::Ok, icon);
}
