#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/IDList.h"

#include <cstdint>

class GUIState;
struct _MonoObject;
typedef struct _MonoObject MonoObject;

namespace IMGUI
{
// One window a script opened with GUI.Window, kept across frames while it is asked for.
struct GUIWindow
{
    GUIWindow() = default;
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;
    ~GUIWindow() { ReleaseScriptingObjects(); }

    void OnGUI(GUIState& state);
    void ReleaseScriptingObjects();

    int m_ID = 0;
    ObjectGUIState m_ObjectGUIState;
    Rectf m_Position = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    int m_Depth = -1;
    GUIContent m_Title;
    // Set by each DoWindow, cleared by each layout pass: a window not asked for between two layout
    // passes goes.
    bool m_Used = false;
    // Layout or a drag moved it: the next DoWindow keeps this rect.
    bool m_Moved = false;
    bool m_ForceRect = false;
    // Garbage-collector handles of the window function, the skin and the style; 0 for none.
    uint32_t m_Delegate = 0;
    uint32_t m_Skin = 0;
    uint32_t m_Style = 0;
    // The GUI state of the code that called DoWindow.
    ColorRGBAf m_Color;
    ColorRGBAf m_BackgroundColor;
    ColorRGBAf m_ContentColor;
    Matrix4x4f m_Matrix;
    bool m_Enabled = true;
};

// The windows of one display.
struct GUIWindowState
{
    GUIWindowState() = default;
    GUIWindowState(const GUIWindowState&) = delete;
    GUIWindowState& operator=(const GUIWindowState&) = delete;
    ~GUIWindowState();

    // The list first, then the modal window; null when unknown.
    GUIWindow* GetWindow(int id);
    void SortWindows();
    GUIWindow* FindWindowUnderMouse(GUIState& state);
    void ReleaseScriptingObjects();
    bool HasModalWindow() const { return m_ModalWindow != nullptr; }

    // Index 0 is the front-most after sorting.
    dynamic_array<GUIWindow*> m_Windows;
    int m_FocusedWindow = -1;
    bool m_NeedsSort = false;
    GUIWindow* m_CurrentWindow = nullptr;
    GUIWindow* m_ModalWindow = nullptr;
};

struct GUIStatePropertiesCache
{
    Matrix4x4f matrix;
    ColorRGBAf color;
    ColorRGBAf contentColor;
    ColorRGBAf backgroundColor;
    bool enabled;
};

// The window's rect for this frame.
Rectf DoWindow(GUIState& state, int id, const Rectf& rect, MonoObject* function, const GUIContent& title,
    MonoObject* style, MonoObject* skin, bool forceRect, bool isModal);
void DragWindow(GUIState& state, const Rectf& dragRect);

void BeginWindows(GUIState& state, bool setupClipping, bool ignoreModalWindow);
void EndWindows(GUIState& state, bool ignoreModalWindow);
void RepaintModalWindow(GUIState& state);
// The id list of the window that has the focus, or null.
IDList* GetFocusedWindow(GUIState& state);
// -1 takes the focus from every window; with a modal window only its id is taken.
void FocusWindow(GUIState& state, int windowID);
void BringWindowToFront(GUIState& state, int windowID);
void BringWindowToBack(GUIState& state, int windowID);
void MoveWindowFromLayout(GUIState& state, int windowID, const Rectf& rect);
// (0, 0, 0, 0) for an unknown id.
Rectf GetWindowRect(GUIState& state, int windowID);
// The smallest rect around every window; (0, 0, 0, 0) without windows.
Rectf GetWindowsBounds(GUIState& state);
// The id of the window whose function is running, or -1.
int GetCurrentWindowID(const GUIState& state);

void CacheGUIStateProperties(GUIState& state, GUIStatePropertiesCache& cache);
void RestoreGUIStateProperties(GUIState& state, const GUIStatePropertiesCache& cache);
} // namespace IMGUI
