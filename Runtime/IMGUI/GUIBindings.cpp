// The managed GUI calls: colours and flags, the native controls and the windows, on the GUI state
// of the display whose events run.
#include "GUIBindings.gen.h"
#include "GUILayoutUtilityBindings.gen.h"
#include "Runtime/IMGUI/GUIControls.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Shaders/Material.h"

namespace
{
OnGUIState& CurrentOnGUIState()
{
    return GetGUIState().m_OnGUIState;
}

MonoString* OptionalTooltipString(const std::optional<std::string>& text)
{
    return text ? ScriptingStringFromUTF8(*text) : nullptr;
}

const GUIStyle* GUIStyleAtAddress(void* style)
{
    return static_cast<const GUIStyle*>(style);
}

MonoObject* ManagedMaterialObject(Velto::Material* material)
{
    return material != nullptr ? Scripting::ScriptingWrapperFor(material) : nullptr;
}

Rectf DoScriptWindow(int id, const Rectf& rect, MonoObject* function, MonoObject* title,
    ScriptingObjectWithIntPtrField<GUIStyle> style, MonoObject* skin, bool forceRect, bool modal)
{
    GUIState& state = GetGUIState();
    const GUIContent& content = MonoGUIContentToTempNative(title);
    return IMGUI::DoWindow(state, id, rect, function, content, style.GetScriptingObject(), skin, forceRect, modal);
}
} // namespace

void GUI_CUSTOM_INTERNAL_get_color(ColorRGBAf& value)
{
    value = CurrentOnGUIState().color;
}

void GUI_CUSTOM_INTERNAL_set_color(const ColorRGBAf& value)
{
    CurrentOnGUIState().color = value;
}

void GUI_CUSTOM_INTERNAL_get_backgroundColor(ColorRGBAf& value)
{
    value = CurrentOnGUIState().backgroundColor;
}

void GUI_CUSTOM_INTERNAL_set_backgroundColor(const ColorRGBAf& value)
{
    CurrentOnGUIState().backgroundColor = value;
}

void GUI_CUSTOM_INTERNAL_get_contentColor(ColorRGBAf& value)
{
    value = CurrentOnGUIState().contentColor;
}

void GUI_CUSTOM_INTERNAL_set_contentColor(const ColorRGBAf& value)
{
    CurrentOnGUIState().contentColor = value;
}

bool GUI_Get_Custom_PropChanged()
{
    return CurrentOnGUIState().changed;
}

void GUI_Set_Custom_PropChanged(bool value)
{
    CurrentOnGUIState().changed = value;
}

bool GUI_Get_Custom_PropEnabled()
{
    return CurrentOnGUIState().enabled;
}

void GUI_Set_Custom_PropEnabled(bool value)
{
    CurrentOnGUIState().enabled = value;
}

int GUI_Get_Custom_PropDepth()
{
    return CurrentOnGUIState().depth;
}

void GUI_Set_Custom_PropDepth(int value)
{
    CurrentOnGUIState().depth = value;
}

MonoString* GUI_CUSTOM_Internal_GetTooltip()
{
    const OnGUIState& gui = CurrentOnGUIState();
    return OptionalTooltipString(gui.mouseTooltip ? gui.mouseTooltip : gui.keyTooltip);
}

void GUI_CUSTOM_Internal_SetTooltip(const ICallString& value)
{
    const std::string text = ICallStringToUTF8(value);
    CurrentOnGUIState().mouseTooltip = text;
    CurrentOnGUIState().keyTooltip = text;
}

MonoString* GUI_CUSTOM_Internal_GetMouseTooltip()
{
    return OptionalTooltipString(CurrentOnGUIState().mouseTooltip);
}

void GUI_CUSTOM_INTERNAL_CALL_DoLabel(const Rectf& position, MonoObject* content, void* style)
{
    const GUIContent& native = MonoGUIContentToTempNative(content);
    if (style != nullptr)
        IMGUI::GUILabel(GetGUIState(), position, native, *GUIStyleAtAddress(style));
}

bool GUI_CUSTOM_INTERNAL_CALL_DoButton(const Rectf& position, MonoObject* content, void* style)
{
    const GUIContent& native = MonoGUIContentToTempNative(content);
    return style != nullptr && IMGUI::GUIButton(GetGUIState(), position, native, *GUIStyleAtAddress(style));
}

bool GUI_CUSTOM_INTERNAL_CALL_DoToggle(const Rectf& position, int id, bool value, MonoObject* content, void* style)
{
    const GUIContent& native = MonoGUIContentToTempNative(content);
    if (style == nullptr)
        return value;
    return IMGUI::GUIToggle(GetGUIState(), position, value, native, *GUIStyleAtAddress(style), id);
}

MonoObject* GUI_Get_Custom_PropBlendMaterial()
{
    return ManagedMaterialObject(GetGUIBlendMaterial());
}

MonoObject* GUI_Get_Custom_PropBlitMaterial()
{
    return ManagedMaterialObject(GetGUIBlitMaterial());
}

void GUI_CUSTOM_SetNextControlName(const ICallString& name)
{
    GetGUIState().SetNameOfNextControl(ICallStringToUTF8(name));
}

MonoString* GUI_CUSTOM_GetNameOfFocusedControl()
{
    return ScriptingStringFromUTF8(GetGUIState().GetNameOfFocusedControl());
}

void GUI_CUSTOM_FocusControl(const ICallString& name)
{
    GetGUIState().FocusKeyboardControl(ICallStringToUTF8(name));
}

bool GUI_Get_Custom_PropUsePageScrollbars()
{
    return true;
}

void GUI_CUSTOM_InternalRepaintEditorWindow() { }

void GUI_CUSTOM_INTERNAL_CALL_DoWindow(int id, const Rectf& clientRect, MonoObject* func, MonoObject* title,
    ScriptingObjectWithIntPtrField<GUIStyle> style, MonoObject* skin, bool forceRectOnLayout, Rectf& value)
{
    value = DoScriptWindow(id, clientRect, func, title, style, skin, forceRectOnLayout, false);
}

void GUI_CUSTOM_INTERNAL_CALL_DoModalWindow(int id, const Rectf& clientRect, MonoObject* func, MonoObject* content,
    ScriptingObjectWithIntPtrField<GUIStyle> style, MonoObject* skin, Rectf& value)
{
    value = DoScriptWindow(id, clientRect, func, content, style, skin, true, true);
}

void GUI_CUSTOM_INTERNAL_CALL_DragWindow(const Rectf& position)
{
    IMGUI::DragWindow(GetGUIState(), position);
}

void GUI_CUSTOM_BringWindowToFront(int windowID)
{
    IMGUI::BringWindowToFront(GetGUIState(), windowID);
}

void GUI_CUSTOM_BringWindowToBack(int windowID)
{
    IMGUI::BringWindowToBack(GetGUIState(), windowID);
}

void GUI_CUSTOM_FocusWindow(int windowID)
{
    IMGUI::FocusWindow(GetGUIState(), windowID);
}

void GUI_CUSTOM_UnfocusWindow()
{
    IMGUI::FocusWindow(GetGUIState(), -1);
}

void GUI_CUSTOM_Internal_BeginWindows()
{
    IMGUI::BeginWindows(GetGUIState(), false, true);
}

void GUI_CUSTOM_Internal_EndWindows()
{
    IMGUI::EndWindows(GetGUIState(), true);
}

// GUILayoutUtility ------------------------------------------------------------------------------

void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_GetWindowRect(int windowID, Rectf& value)
{
    value = IMGUI::GetWindowRect(GetGUIState(), windowID);
}

void GUILayoutUtility_CUSTOM_INTERNAL_CALL_Internal_MoveWindow(int windowID, const Rectf& r)
{
    IMGUI::MoveWindowFromLayout(GetGUIState(), windowID, r);
}

void GUILayoutUtility_CUSTOM_INTERNAL_CALL_GetWindowsBounds(Rectf& value)
{
    value = IMGUI::GetWindowsBounds(GetGUIState());
}
