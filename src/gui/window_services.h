#pragma once

class YFGuiWindow;
class YFMessageManager;
class YFSpriteManager;

// What the message and decoration script functions need of the engine root: the windows it
// keeps at hand, its 2D layer and the message-skip switch. The engine root implements it.
class YFWindowServices {
public:
    virtual ~YFWindowServices() = default;

    // "mesmgr", owned by the window manager; null before the scene set-up and after the clean-up.
    virtual YFMessageManager* GetMessageManager() const = 0;
    // "decoroot", owned by the window manager; null before the scene set-up and after the clean-up.
    virtual YFGuiWindow* GetDecoRoot() const = 0;
    // The 2D layer of every window.
    virtual YFSpriteManager& GetSprites() = 0;
    // Whether Return and a held Ctrl skip message typing.
    virtual void SetMesSkipEnabled(bool enabled) = 0;
};

// The engine root's window services: null exactly while there is no engine root.
YFWindowServices* GetWindowServices();
// Set by the engine root whenever the current root changes (null when it goes).
void SetWindowServices(YFWindowServices* services);
