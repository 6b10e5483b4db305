// The managed GUIUtility and GUIClip calls, on the GUI state of the display whose events run.
#include "GUIUtilityBindings.gen.h"
#include "Runtime/Core/Misc/CommandLine.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Player/InputManager.h"

namespace
{
Vector2f FromIcall(const Vector2fIcall& value)
{
    return Vector2f(value.x, value.y);
}

void ToIcall(const Vector2f& value, Vector2fIcall& out)
{
    out.x = value.x;
    out.y = value.y;
}

GUIClipState& ClipState()
{
    return GetGUIState().m_ClipState;
}

InputEvent& CurrentEvent()
{
    return GetGUIState().GetCurrentEvent();
}
} // namespace

// GUIUtility ------------------------------------------------------------------------------------

int GUIUtility_CUSTOM_GetPermanentControlID()
{
    return GetSpecificGUIState(0).m_EternalGUIState->GetNextUniqueID();
}

void GUIUtility_CUSTOM_Internal_SetHotControl(int value)
{
    GetEternalGUIState().hotControl = value;
}

int GUIUtility_Get_Custom_PropKeyboardControl()
{
    return GetGUIState().m_MultiFrameGUIState.keyboardControl;
}

void GUIUtility_Set_Custom_PropKeyboardControl(int value)
{
    GetGUIState().m_MultiFrameGUIState.keyboardControl = value;
}

void GUIUtility_CUSTOM_SetDidGUIWindowsEatLastEvent(bool value)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->SetDidGUIWindowsEatLastEvent(GetGUIStateCurrentDisplayIndex(), value);
}

MonoString* GUIUtility_Get_Custom_PropSystemCopyBuffer()
{
    const VeltoStr text = GetCopyBuffer();
    return ScriptingStringFromUTF8(std::string(text.c_str(), text.size()));
}

void GUIUtility_Set_Custom_PropSystemCopyBuffer(const ICallString& value)
{
    const std::string text = value.IsNull() ? std::string() : ICallStringToUTF8(value);
    SetCopyBuffer(VeltoStr(text.c_str()));
}

MonoObject* GUIUtility_CUSTOM_Internal_GetDefaultSkin(int skinMode)
{
    MonoBehaviour* skin = GetDefaultSkin(skinMode);
    return skin != nullptr ? skin->GetInstance() : nullptr;
}

MonoObject* GUIUtility_CUSTOM_Internal_GetBuiltinSkin(int skinMode)
{
    MonoBehaviour* skin = GetBuiltinSkin(skinMode);
    return skin != nullptr ? skin->GetInstance() : nullptr;
}

void GUIUtility_Set_Custom_PropMouseUsed(bool value)
{
    GetGUIState().m_MouseUsed = value;
}

bool GUIUtility_Get_Custom_PropHasModalWindow()
{
    const IMGUI::GUIWindowState* windows = GetGUIState().m_MultiFrameGUIState.windows;
    return windows != nullptr && windows->HasModalWindow();
}

bool GUIUtility_Get_Custom_PropTextFieldInput()
{
    InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetTextFieldInput();
}

void GUIUtility_Set_Custom_PropTextFieldInput(bool value)
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(value);
}

void GUIUtility_CUSTOM_UpdateUndoName() { }

void GUIUtility_CUSTOM_Internal_ExitGUI() { }

// GUIClip ---------------------------------------------------------------------------------------

void GUIClip_CUSTOM_INTERNAL_CALL_Push(
    const Rectf& screenRect, const Vector2fIcall& scrollOffset, const Vector2fIcall& renderOffset, bool resetOffset)
{
    ClipState().Push(CurrentEvent(), screenRect, FromIcall(scrollOffset), FromIcall(renderOffset), resetOffset);
}

void GUIClip_CUSTOM_Pop()
{
    ClipState().Pop(CurrentEvent());
}

void GUIClip_CUSTOM_INTERNAL_CALL_GetTopRect(Rectf& value)
{
    value = ClipState().GetTopRect();
}

void GUIClip_CUSTOM_INTERNAL_get_topmostRect(Rectf& value)
{
    value = ClipState().GetTopMostPhysicalRect();
}

void GUIClip_CUSTOM_INTERNAL_get_visibleRect(Rectf& value)
{
    value = ClipState().GetVisibleRect();
}

bool GUIClip_Get_Custom_PropEnabled()
{
    return ClipState().GetEnabled();
}

void GUIClip_CUSTOM_INTERNAL_CALL_Clip_Vector2(const Vector2fIcall& absolutePos, Vector2fIcall& value)
{
    ToIcall(ClipState().Clip(FromIcall(absolutePos)), value);
}

void GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Vector2(const Vector2fIcall& pos, Vector2fIcall& value)
{
    ToIcall(ClipState().Unclip(FromIcall(pos)), value);
}

void GUIClip_CUSTOM_INTERNAL_CALL_Internal_Clip_Rect(const Rectf& absoluteRect, Rectf& value)
{
    value = ClipState().Clip(absoluteRect);
}

void GUIClip_CUSTOM_INTERNAL_CALL_Unclip_Rect(const Rectf& rect, Rectf& value)
{
    value = ClipState().Unclip(rect);
}

void GUIClip_CUSTOM_Reapply()
{
    ClipState().Reapply(CurrentEvent());
}

void GUIClip_CUSTOM_INTERNAL_CALL_GetMatrix(Matrix4x4f& value)
{
    value = ClipState().GetMatrix();
}

void GUIClip_CUSTOM_INTERNAL_CALL_SetMatrix(const Matrix4x4f& m)
{
    ClipState().SetMatrix(CurrentEvent(), m);
}

void GUIClip_CUSTOM_Internal_GetAbsoluteMousePosition(Vector2fIcall& value)
{
    ToIcall(ClipState().GetAbsoluteMousePosition(), value);
}
