#pragma once

#include <vector>

// The engine's view of the display: its size, pending resolution and full-screen requests, the
// cursor's visibility and lock, orientation and focus. One instance per run, made by
// InitScreenManager while the engine starts and released at its end.
class ScreenManager
{
public:
    struct Resolution
    {
        int width;
        int height;
        int refreshRate;
    };

    typedef void (*DidSwitchResolutions)();

    ScreenManager();
    virtual ~ScreenManager();

    virtual void RequestResolution(int width, int height, bool fullscreen, int refreshRate);
    // Applies a pending request (the player loop asks at the end of every frame); false when none.
    virtual bool SetRequestedResolution();
    virtual void SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate);
    virtual std::vector<Resolution> GetResolutions(int displayIndex, bool includeRefreshRates);
    virtual Resolution GetSystemResolution();
    virtual Resolution GetCurrentResolution();
    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool show) { (void)show; }
    // 0 none, 1 locked, 2 confined.
    virtual int GetLockCursor() const { return 0; }
    virtual void SetLockCursor(int mode) { (void)mode; }
    virtual bool GetAllowLayeredRendering() const { return true; }
    virtual void SetAllowLayeredRendering(bool allow) { (void)allow; }
    virtual int GetScreenTimeout() const { return -1; }
    virtual void SetScreenTimeout(int timeout) { (void)timeout; }
    virtual bool GetIsFocused() const { return true; }
    virtual void SetIsFocused(bool focused) { (void)focused; }
    virtual bool GetCursorInsideWindow() const { return m_CursorInWindow; }
    virtual void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Queues the pending values again, or the current ones where nothing is pending.
    virtual void ReapplyRequestedResolution();
    virtual float GetDPI() const { return 0.0f; }
    virtual bool IsFullScreen() const { return m_IsFullscreen; }
    virtual bool IsStereoscopic() const { return false; }
    virtual bool IsMultiDisplayEnabled() const { return false; }
    virtual void RequestOrientation(int orientation) { m_RequestedOrientation = orientation; }
    virtual int GetScreenOrientation() const { return m_ScreenOrientation; }
    virtual void SetScreenOrientation(int orientation) { m_ScreenOrientation = orientation; }
    virtual void SetIsOrientationEnabled(unsigned mask, bool enabled);

    void RequestSetFullscreen(bool fullscreen) { m_ResolutionRequest.fullscreen = fullscreen ? 1 : 0; }
    bool HasFullscreenRequested() const { return m_ResolutionRequest.fullscreen == 1; }
    // The pending full-screen request: -1 for none, else 0 or 1.
    int GetRequestedFullscreen() const { return m_ResolutionRequest.fullscreen; }
    int GetRefreshRateAsRequested();
    // The entry nearest to width x height by the sum of both distances (the first of equals); -1
    // for an empty list.
    static int FindClosestResolution(const std::vector<Resolution>& resolutions, int width, int height);
    void RegisterDidSwitchResolutions(DidSwitchResolutions callback) { m_DidSwitchResolutions = callback; }
    void SetIsFullScreenImmediate(bool fullscreen);
    void SetAllowCursorHide(bool allow);
    void SetAllowCursorLock(bool allow);
    bool GetAllowCursorHide() const { return m_AllowCursorHide; }
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    unsigned GetEnabledOrientations() const { return m_EnabledOrientations; }
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    void EnableOrientationsFromPlayerSettings();
    void SetConcreteOrientationFromPlayerSettings(int orientation);
    void RequestConcreteOrientationFromPlayerSettings(int orientation);

protected:
    struct Request
    {
        int width = -1;
        int height = -1;
        // -1 none, else 0 or 1.
        int fullscreen = -1;
        int refreshRate = -1;
    };

    Request m_ResolutionRequest;
    DidSwitchResolutions m_DidSwitchResolutions;
    bool m_AllowCursorHide;
    bool m_AllowCursorLock;
    bool m_CursorInWindow;
    bool m_IsFullscreen;
    int m_RequestedOrientation;
    int m_ScreenOrientation;
    unsigned m_EnabledOrientations;
};

// The TV's screen. Its size is what the host entry sets from the saved preferences; changes are
// saved there again.
class ScreenManagerZRK : public ScreenManager
{
public:
    void SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override;
    Resolution GetCurrentResolution() override;
    bool GetShowCursor() const override { return m_ShowCursor; }
    void SetShowCursor(bool show) override { m_ShowCursor = show; }
    int GetLockCursor() const override { return m_LockCursor; }
    // Locking stops the host's mouse-motion events and asks the input layer to recentre the
    // cursor; any other mode lets motion through again.
    void SetLockCursor(int mode) override;
    int GetScreenTimeout() const override { return 0; }
    void SetScreenTimeout(int timeout) override { (void)timeout; }
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    void RequestOrientation(int orientation) override { (void)orientation; }
    void SetScreenOrientation(int orientation) override { (void)orientation; }

private:
    bool m_ShowCursor = true;
    int m_LockCursor = 0;
    int m_Width = 0;
    int m_Height = 0;
};

// The saved-preference keys of the chosen resolution.
extern const char* const kScreenWidthPreference;
extern const char* const kScreenHeightPreference;
extern const char* const kScreenFullscreenPreference;

void InitScreenManager();
void ReleaseScreenManager();
ScreenManager& GetScreenManager();
// Null before InitScreenManager and after ReleaseScreenManager.
ScreenManager* GetScreenManagerPtr();
