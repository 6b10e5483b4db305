#include "Runtime/IMGUI/GUIControls.h"

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"

namespace
{
const int kButtonSpaceCharacter = 32;
// Neither control takes the keyboard focus by Tab.
const int kControlFocusNative = 0;

// The press-release rule both controls share; true on a click (the changed flag is then set).
bool NativeButtonBehaviour(GUIState& state, const Rectf& rect, int id, InputEvent::Type type)
{
    InputEvent& event = state.GetCurrentEvent();
    int& hotControl = state.m_EternalGUIState->hotControl;
    bool clicked = false;
    switch (type)
    {
    case InputEvent::kMouseDown:
        if (rect.Contains(event.mousePosition))
        {
            hotControl = id;
            event.type = InputEvent::kUsed;
        }
        break;
    case InputEvent::kMouseUp:
        if (hotControl == id)
        {
            hotControl = 0;
            event.type = InputEvent::kUsed;
            clicked = rect.Contains(event.mousePosition);
        }
        break;
    case InputEvent::kMouseDrag:
        if (hotControl == id)
            event.type = InputEvent::kUsed;
        break;
    case InputEvent::kKeyDown:
        if (event.character == kButtonSpaceCharacter && state.m_MultiFrameGUIState.keyboardControl == id)
        {
            event.type = InputEvent::kUsed;
            clicked = true;
        }
        break;
    default:
        break;
    }
    if (clicked)
        state.m_OnGUIState.changed = true;
    return clicked;
}
} // namespace

namespace IMGUI
{
bool GUIButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    return GUIButton(state, rect, content, style, state.GetControlID(kButtonHint, kControlFocusNative, rect));
}

bool GUIButton(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style, int id)
{
    const InputEvent::Type type = GetEventTypeForControl(state, state.GetCurrentEvent(), id);
    if (type == InputEvent::kRepaint)
    {
        style.Draw(state, rect, content, id, false);
        return false;
    }
    return NativeButtonBehaviour(state, rect, id, type);
}

bool GUIToggle(GUIState& state, const Rectf& rect, bool value, const GUIContent& content, const GUIStyle& style)
{
    return GUIToggle(state, rect, value, content, style, state.GetControlID(kToggleHint, kControlFocusNative, rect));
}

bool GUIToggle(GUIState& state, const Rectf& rect, bool value, const GUIContent& content, const GUIStyle& style, int id)
{
    const InputEvent::Type type = GetEventTypeForControl(state, state.GetCurrentEvent(), id);
    if (type == InputEvent::kRepaint)
    {
        // The "on" states show while the value is true.
        style.Draw(state, rect, content, id, value);
        return value;
    }
    return NativeButtonBehaviour(state, rect, id, type) ? !value : value;
}

void GUILabel(GUIState& state, const Rectf& rect, const GUIContent& content, const GUIStyle& style)
{
    InputEvent& event = state.GetCurrentEvent();
    if (GetEventType(state, event) != InputEvent::kRepaint)
        return;
    style.Draw(state, rect, content, false, false, false, false);
    if (!content.m_Tooltip.IsEmpty() && rect.Contains(event.mousePosition)
        && state.m_ClipState.GetVisibleRect().Contains(event.mousePosition))
        GUIStyle::SetMouseTooltip(state, content.m_Tooltip, rect);
}
} // namespace IMGUI
