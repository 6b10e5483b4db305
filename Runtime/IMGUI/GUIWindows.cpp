#include "Runtime/IMGUI/GUIWindows.h"

#include "Runtime/IMGUI/GUIState.h"

namespace IMGUI
{
void BeginWindows(GUIState&, bool, bool) { }

void EndWindows(GUIState&, bool) { }

void RepaintModalWindow(GUIState&) { }

IDList* GetFocusedWindow(GUIState&)
{
    return nullptr;
}

void FocusWindow(GUIState&, int) { }

int GetCurrentWindowID(const GUIState&)
{
    return -1;
}
} // namespace IMGUI
