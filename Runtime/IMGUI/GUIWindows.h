#pragma once

class GUIState;
class IDList;

namespace IMGUI
{
// The windows of one display. No window exists yet: the state is never made, so every window
// pass below finds none and does nothing.
struct GUIWindowState
{
    bool HasModalWindow() const { return false; }
    void ReleaseScriptingObjects() { }
};

void BeginWindows(GUIState& state, bool setupClipping, bool ignoreModalWindow);
void EndWindows(GUIState& state, bool ignoreModalWindow);
void RepaintModalWindow(GUIState& state);
// The id list of the window that has the focus, or null.
IDList* GetFocusedWindow(GUIState& state);
// -1 takes the focus from every window.
void FocusWindow(GUIState& state, int windowID);
// The id of the window whose function is running, or -1.
int GetCurrentWindowID(const GUIState& state);
} // namespace IMGUI
