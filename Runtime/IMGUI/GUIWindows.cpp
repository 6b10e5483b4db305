#include "Runtime/IMGUI/GUIWindows.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

#include <algorithm>

namespace
{
// The drag that runs, shared by all windows: the mouse's offset from the window's origin and the
// window's size when it started.
Vector2f s_WindowDragOffset;
Vector2f s_WindowDragSize;

const int kDragFocusPassive = 2;

IMGUI::GUIWindowState* DisplayWindowState(GUIState& state)
{
    return state.m_MultiFrameGUIState.windows;
}

uint32_t NewWindowHandle(MonoObject* object)
{
    return object != nullptr ? scripting_gchandle_new(object) : 0;
}

void FreeWindowHandle(uint32_t& handle)
{
    if (handle != 0)
        scripting_gchandle_free(handle);
    handle = 0;
}

MonoObject* WindowHandleTarget(uint32_t handle)
{
    return handle != 0 ? scripting_gchandle_get_target(handle) : nullptr;
}

void DeleteGUIWindow(IMGUI::GUIWindow* window)
{
    VELTO_DELETE(window, kMemEditorGui);
}

// The event's mouse position in the coordinates of a window drawn under its matrix.
bool WindowContainsMouse(GUIState& state, const IMGUI::GUIWindow& window)
{
    InputEvent copy = state.GetCurrentEvent();
    GUIClipState& clip = state.m_ClipState;
    const Matrix4x4f saved = clip.GetMatrix();
    clip.SetMatrix(copy, window.m_Matrix);
    const bool inside = window.m_Position.Contains(copy.mousePosition);
    clip.SetMatrix(copy, saved);
    return inside;
}

void RunGUIWindow(GUIState& state, IMGUI::GUIWindow* window)
{
    if (window != nullptr && window->m_Delegate != 0)
        window->OnGUI(state);
}

bool IsWindowMouseMoveType(uint32_t type)
{
    return type == InputEvent::kMouseUp || type == InputEvent::kMouseMove || type == InputEvent::kMouseDrag;
}
} // namespace

namespace IMGUI
{
void GUIWindow::ReleaseScriptingObjects()
{
    FreeWindowHandle(m_Delegate);
    FreeWindowHandle(m_Skin);
    FreeWindowHandle(m_Style);
}

void GUIWindow::OnGUI(GUIState& state)
{
    InputEvent& event = state.GetCurrentEvent();
    GUIWindowState& windows = *DisplayWindowState(state);
    OnGUIState& gui = state.m_OnGUIState;
    auto applyCaptured = [this, &gui]()
    {
        gui.color = m_Color;
        gui.backgroundColor = m_BackgroundColor;
        gui.contentColor = m_ContentColor;
        gui.enabled = m_Enabled;
    };
    applyCaptured();
    state.m_ClipState.SetMatrix(event, m_Matrix);
    windows.m_CurrentWindow = this;
    if (event.type == InputEvent::kRepaint && m_Position.Contains(event.mousePosition))
        state.m_MouseUsed = true;

    const bool savedShowKeyboard = gui.showKeyboardControl;
    const bool focused = windows.m_FocusedWindow == m_ID;
    gui.showKeyboardControl = savedShowKeyboard && focused;
    MonoObject* style = WindowHandleTarget(m_Style);
    if (style != nullptr && event.type == InputEvent::kRepaint)
    {
        GUIStyle* native = static_cast<GUIStyle*>(GetMirroredNativePointer(style));
        if (native != nullptr)
            native->Draw(state, m_Position, m_Title, m_Position.Contains(event.mousePosition), false, focused, false);
    }

    state.m_ClipState.Push(event, m_Position, Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    ObjectGUIState* previous = state.GetObjectGUIState();
    state.BeginOnGUI(&m_ObjectGUIState);
    // Beginning an OnGUI resets the colours: the window keeps those of the code that opened it.
    applyCaptured();
    gui.showKeyboardControl = focused;
    if (IMGUIScriptingAvailable())
    {
        const IMGUIScriptingClasses& classes = GetIMGUIScriptingClasses();
        if (!classes.callWindowDelegate.IsNull())
        {
            ScriptingInvocation invocation(classes.callWindowDelegate);
            invocation.arguments.AddObject(WindowHandleTarget(m_Delegate));
            invocation.arguments.AddInt(m_ID);
            invocation.arguments.AddObject(WindowHandleTarget(m_Skin));
            invocation.arguments.AddInt(m_ForceRect ? 1 : 0);
            invocation.arguments.AddFloat(m_Position.width);
            invocation.arguments.AddFloat(m_Position.height);
            invocation.arguments.AddObject(style);
            invocation.logException = false;
            MonoObject* exception = nullptr;
            invocation.Invoke(&exception);
            if (exception != nullptr)
            {
                bool handled = false;
                if (!classes.endGUIFromException.IsNull())
                {
                    ScriptingInvocation handler(classes.endGUIFromException);
                    handler.arguments.AddObject(exception);
                    handled = handler.Invoke<bool>();
                }
                if (!handled)
                    Scripting::LogException(exception, 0, std::string());
            }
        }
    }
    state.EndOnGUI();
    state.SetObjectGUIState(previous);
    state.m_ClipState.Pop(state.GetCurrentEvent());
    windows.m_CurrentWindow = nullptr;
    gui.showKeyboardControl = savedShowKeyboard;
}

GUIWindowState::~GUIWindowState()
{
    for (GUIWindow* window : m_Windows)
        DeleteGUIWindow(window);
    DeleteGUIWindow(m_ModalWindow);
}

GUIWindow* GUIWindowState::GetWindow(int id)
{
    for (GUIWindow* window : m_Windows)
        if (window->m_ID == id)
            return window;
    if (m_ModalWindow != nullptr && m_ModalWindow->m_ID == id)
        return m_ModalWindow;
    return nullptr;
}

void GUIWindowState::SortWindows()
{
    std::stable_sort(m_Windows.begin(), m_Windows.end(),
        [](const GUIWindow* left, const GUIWindow* right) { return left->m_Depth < right->m_Depth; });
    for (size_t i = 0; i < m_Windows.size(); ++i)
        m_Windows[i]->m_Depth = static_cast<int>(i);
    m_NeedsSort = false;
}

GUIWindow* GUIWindowState::FindWindowUnderMouse(GUIState& state)
{
    if (m_ModalWindow != nullptr && WindowContainsMouse(state, *m_ModalWindow))
        return m_ModalWindow;
    for (GUIWindow* window : m_Windows)
        if (WindowContainsMouse(state, *window))
            return window;
    return nullptr;
}

void GUIWindowState::ReleaseScriptingObjects()
{
    for (GUIWindow* window : m_Windows)
        window->ReleaseScriptingObjects();
    if (m_ModalWindow != nullptr)
        m_ModalWindow->ReleaseScriptingObjects();
}

Rectf DoWindow(GUIState& state, int id, const Rectf& rect, MonoObject* function, const GUIContent& title,
    MonoObject* style, MonoObject* skin, bool forceRect, bool isModal)
{
    GUIWindowState*& windowsSlot = state.m_MultiFrameGUIState.windows;
    if (windowsSlot == nullptr)
        windowsSlot = VELTO_NEW(GUIWindowState, kMemEditorGui)();
    GUIWindowState& windows = *windowsSlot;
    if (windows.m_CurrentWindow != nullptr)
    {
        ErrorString("GUI Error: You called GUI.Window inside a another window's function. Ensure to call it in a "
                    "OnGUI code path.");
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    }
    GUIWindow* window = windows.GetWindow(id);
    if (window == nullptr)
    {
        if (isModal && windows.m_ModalWindow != nullptr)
        {
            ErrorString("You cannot show two modal windows at once");
            return rect;
        }
        window = VELTO_NEW(GUIWindow, kMemEditorGui)();
        window->m_ID = id;
        window->m_Depth = -1;
        if (isModal)
            windows.m_ModalWindow = window;
        else
        {
            windows.m_Windows.push_back(window);
            windows.m_NeedsSort = true;
        }
    }
    else if (isModal && window != windows.m_ModalWindow)
    {
        if (windows.m_ModalWindow == nullptr)
        {
            windows.m_Windows.erase(std::find(windows.m_Windows.begin(), windows.m_Windows.end(), window));
            windows.m_ModalWindow = window;
            windows.m_NeedsSort = true;
        }
        else
            ErrorString("Attempting to show modal windows at once; the newer windows will not be modal");
    }
    if (window->m_Moved)
        window->m_Moved = false;
    else
        window->m_Position = rect;
    window->m_Title.m_Text.CopyString(title.m_Text);
    window->m_Title.m_Tooltip.CopyString(title.m_Tooltip);
    window->m_Title.m_Image = title.m_Image;
    window->ReleaseScriptingObjects();
    window->m_Style = NewWindowHandle(style);
    window->m_Delegate = NewWindowHandle(function);
    window->m_Skin = NewWindowHandle(skin);
    window->m_Used = true;
    const OnGUIState& gui = state.m_OnGUIState;
    window->m_Enabled = gui.enabled;
    window->m_Color = gui.color;
    window->m_BackgroundColor = gui.backgroundColor;
    window->m_ContentColor = gui.contentColor;
    window->m_Matrix = state.m_ClipState.GetMatrix();
    window->m_ForceRect = forceRect;
    return window->m_Position;
}

void DragWindow(GUIState& state, const Rectf& dragRect)
{
    GUIWindowState* windows = DisplayWindowState(state);
    GUIWindow* window = windows != nullptr ? windows->m_CurrentWindow : nullptr;
    if (window == nullptr)
    {
        ErrorString("Dragwindow can only be called within a window callback");
        return;
    }
    const int id = state.GetControlID(0, kDragFocusPassive);
    InputEvent& event = state.GetCurrentEvent();
    int& hotControl = state.m_EternalGUIState->hotControl;
    const Vector2f absoluteMouse = state.m_ClipState.GetAbsoluteMousePosition();
    switch (GetEventTypeForControl(state, event, id))
    {
    case InputEvent::kMouseDown:
        if (dragRect.Contains(event.mousePosition))
        {
            hotControl = id;
            event.type = InputEvent::kUsed;
            const Vector3f origin
                = window->m_Matrix.MultiplyPoint3(Vector3f(window->m_Position.x, window->m_Position.y, 0.0f));
            s_WindowDragOffset = absoluteMouse - Vector2f(origin.x, origin.y);
            s_WindowDragSize = Vector2f(window->m_Position.width, window->m_Position.height);
        }
        break;
    case InputEvent::kMouseUp:
        if (hotControl == id)
        {
            hotControl = 0;
            event.type = InputEvent::kUsed;
        }
        break;
    case InputEvent::kMouseDrag:
        if (hotControl == id)
        {
            Matrix4x4f inverse;
            Matrix4x4f::Invert_Full(window->m_Matrix, inverse);
            const Vector2f target = absoluteMouse - s_WindowDragOffset;
            const Vector3f position = inverse.MultiplyPoint3(Vector3f(target.x, target.y, 0.0f));
            window->m_Position = Rectf(position.x, position.y, s_WindowDragSize.x, s_WindowDragSize.y);
            window->m_Moved = true;
            event.type = InputEvent::kUsed;
        }
        break;
    default:
        break;
    }
}

void CacheGUIStateProperties(GUIState& state, GUIStatePropertiesCache& cache)
{
    const OnGUIState& gui = state.m_OnGUIState;
    cache.matrix = state.m_ClipState.GetMatrix();
    cache.color = gui.color;
    cache.contentColor = gui.contentColor;
    cache.backgroundColor = gui.backgroundColor;
    cache.enabled = gui.enabled;
}

void RestoreGUIStateProperties(GUIState& state, const GUIStatePropertiesCache& cache)
{
    OnGUIState& gui = state.m_OnGUIState;
    state.m_ClipState.SetMatrix(state.GetCurrentEvent(), cache.matrix);
    gui.color = cache.color;
    gui.contentColor = cache.contentColor;
    gui.backgroundColor = cache.backgroundColor;
    gui.enabled = cache.enabled;
}

void BeginWindows(GUIState& state, bool setupClipping, bool ignoreModalWindow)
{
    GUIWindowState* windows = DisplayWindowState(state);
    if (windows == nullptr)
        return;
    InputEvent& event = state.GetCurrentEvent();
    GUIStatePropertiesCache cache;
    CacheGUIStateProperties(state, cache);
    if (setupClipping)
        state.m_ClipState.BeginOnGUI(event);
    if (windows->m_NeedsSort)
        windows->SortWindows();
    GUIWindow* modal = ignoreModalWindow ? nullptr : windows->m_ModalWindow;
    const bool hasHot = state.m_EternalGUIState->hotControl != 0;
    GUIWindow* target = nullptr;
    bool repaint = false;
    switch (event.type)
    {
    case InputEvent::kLayout:
        for (GUIWindow* window : windows->m_Windows)
            window->m_Used = false;
        if (!ignoreModalWindow && windows->m_ModalWindow != nullptr)
            windows->m_ModalWindow->m_Used = false;
        break;
    case InputEvent::kMouseDown:
        windows->m_FocusedWindow = -1;
        target = modal != nullptr ? modal : windows->FindWindowUnderMouse(state);
        if (target != nullptr)
        {
            // The clicked window comes to the front with the focus.
            target->m_Depth = -1;
            windows->m_FocusedWindow = target->m_ID;
            windows->SortWindows();
        }
        break;
    case InputEvent::kMouseUp:
    case InputEvent::kMouseMove:
    case InputEvent::kMouseDrag:
        if (modal != nullptr)
            target = modal;
        else if (hasHot)
            target = windows->GetWindow(windows->m_FocusedWindow);
        else
            target = windows->FindWindowUnderMouse(state);
        break;
    case InputEvent::kScrollWheel:
    case InputEvent::kDragUpdated:
    case InputEvent::kDragPerform:
    case InputEvent::kContextClick:
        target = modal != nullptr ? modal : windows->FindWindowUnderMouse(state);
        break;
    case InputEvent::kRepaint:
        state.m_EternalGUIState->allowHover
            = modal != nullptr ? false : windows->FindWindowUnderMouse(state) == nullptr;
        repaint = true;
        break;
    default:
        target = modal != nullptr ? modal : windows->GetWindow(windows->m_FocusedWindow);
        break;
    }
    if (!repaint)
    {
        RunGUIWindow(state, target);
        if (modal != nullptr)
        {
            // Nothing behind the modal window receives these.
            const uint32_t type = event.type;
            if (type == InputEvent::kScrollWheel || type == InputEvent::kMouseDown
                || (IsWindowMouseMoveType(type) && state.m_EternalGUIState->hotControl == 0))
                event.type = InputEvent::kIgnore;
        }
    }
    RestoreGUIStateProperties(state, cache);
    if (setupClipping)
        state.m_ClipState.EndOnGUI(state.GetCurrentEvent());
}

void EndWindows(GUIState& state, bool ignoreModalWindow)
{
    GUIWindowState* windows = DisplayWindowState(state);
    if (windows == nullptr)
        return;
    InputEvent& event = state.GetCurrentEvent();
    GUIStatePropertiesCache cache;
    CacheGUIStateProperties(state, cache);
    const bool modalShown = !ignoreModalWindow && windows->m_ModalWindow != nullptr;
    if (event.type == InputEvent::kRepaint)
    {
        GUIWindow* hovered
            = windows->m_ModalWindow != nullptr ? windows->m_ModalWindow : windows->FindWindowUnderMouse(state);
        for (int i = static_cast<int>(windows->m_Windows.size()) - 1; i >= 0; --i)
        {
            GUIWindow* window = windows->m_Windows[i];
            state.m_EternalGUIState->allowHover = window == hovered && windows->m_ModalWindow == nullptr;
            RunGUIWindow(state, window);
        }
        state.m_EternalGUIState->allowHover = !modalShown;
    }
    else if (event.type == InputEvent::kLayout)
    {
        for (int i = static_cast<int>(windows->m_Windows.size()) - 1; i >= 0; --i)
        {
            GUIWindow* window = windows->m_Windows[i];
            if (window->m_Used)
                continue;
            windows->m_Windows.erase(windows->m_Windows.begin() + i);
            DeleteGUIWindow(window);
            windows->m_NeedsSort = true;
        }
        if (windows->GetWindow(windows->m_FocusedWindow) == nullptr)
            windows->m_FocusedWindow = -1;
        if (!ignoreModalWindow && windows->m_ModalWindow != nullptr && !windows->m_ModalWindow->m_Used)
        {
            if (windows->m_FocusedWindow == windows->m_ModalWindow->m_ID)
                windows->m_FocusedWindow = -1;
            DeleteGUIWindow(windows->m_ModalWindow);
            windows->m_ModalWindow = nullptr;
        }
        if (windows->m_NeedsSort)
            windows->SortWindows();
        if (!ignoreModalWindow)
            RunGUIWindow(state, windows->m_ModalWindow);
        // The list may change under a window function only through DoWindow, which refuses.
        for (size_t i = 0; i < windows->m_Windows.size(); ++i)
            RunGUIWindow(state, windows->m_Windows[i]);
    }
    RestoreGUIStateProperties(state, cache);
    const bool modalNow = !ignoreModalWindow && windows->m_ModalWindow != nullptr;
    if (event.type != InputEvent::kLayout && !modalNow)
        windows->ReleaseScriptingObjects();
}

void RepaintModalWindow(GUIState& state)
{
    GUIWindowState* windows = DisplayWindowState(state);
    if (windows == nullptr)
        return;
    InputEvent& event = state.GetCurrentEvent();
    if (event.type == InputEvent::kRepaint && windows->m_ModalWindow != nullptr)
    {
        GUIStatePropertiesCache cache;
        CacheGUIStateProperties(state, cache);
        state.m_EternalGUIState->allowHover = true;
        RunGUIWindow(state, windows->m_ModalWindow);
        RestoreGUIStateProperties(state, cache);
    }
    if (event.type != InputEvent::kLayout)
        windows->ReleaseScriptingObjects();
}

IDList* GetFocusedWindow(GUIState& state)
{
    GUIWindowState* windows = DisplayWindowState(state);
    if (windows == nullptr)
        return nullptr;
    GUIWindow* window = windows->GetWindow(windows->m_FocusedWindow);
    return window != nullptr ? &window->m_ObjectGUIState : nullptr;
}

void FocusWindow(GUIState& state, int windowID)
{
    GUIWindowState* windows = DisplayWindowState(state);
    if (windows == nullptr)
        return;
    if (windows->m_ModalWindow != nullptr && windowID != windows->m_ModalWindow->m_ID)
        return;
    windows->m_FocusedWindow = windowID;
}

namespace
{
void MoveWindowInOrder(GUIState& state, int windowID, bool front)
{
    GUIWindowState* windows = DisplayWindowState(state);
    if (windows == nullptr)
        return;
    GUIWindow* window = windows->GetWindow(windowID);
    if (window == nullptr || window == windows->m_ModalWindow)
        return;
    int depth = 0;
    for (const GUIWindow* other : windows->m_Windows)
        depth = front ? std::min(depth, other->m_Depth) : std::max(depth, other->m_Depth);
    window->m_Depth = front ? depth - 1 : depth + 1;
    windows->m_NeedsSort = true;
}
} // namespace

void BringWindowToFront(GUIState& state, int windowID)
{
    MoveWindowInOrder(state, windowID, true);
}

void BringWindowToBack(GUIState& state, int windowID)
{
    MoveWindowInOrder(state, windowID, false);
}

void MoveWindowFromLayout(GUIState& state, int windowID, const Rectf& rect)
{
    GUIWindowState* windows = DisplayWindowState(state);
    GUIWindow* window = windows != nullptr ? windows->GetWindow(windowID) : nullptr;
    if (window == nullptr || window->m_Position == rect)
        return;
    window->m_Position = rect;
    window->m_Moved = true;
}

Rectf GetWindowRect(GUIState& state, int windowID)
{
    GUIWindowState* windows = DisplayWindowState(state);
    GUIWindow* window = windows != nullptr ? windows->GetWindow(windowID) : nullptr;
    return window != nullptr ? window->m_Position : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
}

Rectf GetWindowsBounds(GUIState& state)
{
    GUIWindowState* windows = DisplayWindowState(state);
    if (windows == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    bool any = false;
    float xMin = 0.0f, yMin = 0.0f, xMax = 0.0f, yMax = 0.0f;
    auto include = [&](const GUIWindow* window)
    {
        const Rectf& r = window->m_Position;
        if (!any)
        {
            xMin = r.x;
            yMin = r.y;
            xMax = r.x + r.width;
            yMax = r.y + r.height;
            any = true;
            return;
        }
        xMin = std::min(xMin, r.x);
        yMin = std::min(yMin, r.y);
        xMax = std::max(xMax, r.x + r.width);
        yMax = std::max(yMax, r.y + r.height);
    };
    for (const GUIWindow* window : windows->m_Windows)
        include(window);
    if (windows->m_ModalWindow != nullptr)
        include(windows->m_ModalWindow);
    return Rectf(xMin, yMin, xMax - xMin, yMax - yMin);
}

int GetCurrentWindowID(const GUIState& state)
{
    const GUIWindowState* windows = state.m_MultiFrameGUIState.windows;
    return windows != nullptr && windows->m_CurrentWindow != nullptr ? windows->m_CurrentWindow->m_ID : -1;
}
} // namespace IMGUI
