// The managed GUIStyle and GUIStyleState over their native records.
#include "GUIStyleBindings.gen.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIStyle.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

namespace
{
typedef ScriptingObjectWithIntPtrField<GUIStyle> ScriptStyle;
typedef ScriptingObjectWithIntPtrField<GUIStyleState> ScriptStyleState;

Vector2f StyleVectorFromIcall(const Vector2fIcall& value)
{
    return Vector2f(value.x, value.y);
}

void StyleVectorToIcall(const Vector2f& value, Vector2fIcall& out)
{
    out.x = value.x;
    out.y = value.y;
}

MonoObject* ManagedObjectOfID(int instanceID)
{
    return instanceID != 0 ? Scripting::GetScriptingWrapperForInstanceID(instanceID) : nullptr;
}

// A field of the style; the null-reference exception is pending when the style is gone.
template<class T>
T ReadStyleField(const ScriptStyle& self, T GUIStyle::*field)
{
    GUIStyle* style = self.GetReference();
    return style != nullptr ? style->*field : T();
}

template<class T>
void WriteStyleField(const ScriptStyle& self, T GUIStyle::*field, T value)
{
    if (GUIStyle* style = self.GetReference())
        style->*field = value;
}

const GUIStyle& NativeStyleAt(void* target)
{
    return *static_cast<const GUIStyle*>(target);
}
} // namespace

// GUIStyleState ---------------------------------------------------------------------------------

void GUIStyleState_CUSTOM_Init(ScriptStyleState self)
{
    self.SetPtr(VELTO_NEW(GUIStyleState, kMemEditorGui)());
}

void GUIStyleState_CUSTOM_Cleanup(ScriptStyleState self)
{
    GUIStyleState* state = self.GetPtr();
    VELTO_DELETE(state, kMemEditorGui);
    self.SetPtr(nullptr);
}

void GUIStyleState_CUSTOM_SetBackgroundInternal(ScriptStyleState self, ReadOnlyScriptingObjectOfType<Texture2D> value)
{
    if (GUIStyleState* state = self.GetReference())
    {
        Texture2D* texture = value.GetPtr();
        state->m_Background.m_InstanceID = texture != nullptr ? texture->GetInstanceID() : 0;
    }
}

MonoObject* GUIStyleState_CUSTOM_GetBackgroundInternal(ScriptStyleState self)
{
    GUIStyleState* state = self.GetReference();
    return state != nullptr ? ManagedObjectOfID(state->m_Background.m_InstanceID) : nullptr;
}

MonoObject* GUIStyleState_CUSTOM_GetBackgroundInternalFromDeserialization(ScriptStyleState self)
{
    return GUIStyleState_CUSTOM_GetBackgroundInternal(self);
}

// GUIStyle: life and fields ---------------------------------------------------------------------

void GUIStyle_CUSTOM_Init(ScriptStyle self)
{
    self.SetPtr(VELTO_NEW(GUIStyle, kMemEditorGui)());
}

void GUIStyle_CUSTOM_InitCopy(ScriptStyle self, ScriptStyle other)
{
    GUIStyle* source = other.GetReference();
    if (source != nullptr)
        self.SetPtr(VELTO_NEW(GUIStyle, kMemEditorGui)(*source));
}

void GUIStyle_CUSTOM_Cleanup(ScriptStyle self)
{
    GUIStyle* style = self.GetPtr();
    VELTO_DELETE(style, kMemEditorGui);
    self.SetPtr(nullptr);
}

MonoString* GUIStyle_Get_Custom_PropName(ScriptStyle self)
{
    GUIStyle* style = self.GetReference();
    return style != nullptr ? ScriptingStringFromUTF8(style->m_Name) : nullptr;
}

void GUIStyle_Set_Custom_PropName(ScriptStyle self, const ICallString& value)
{
    if (GUIStyle* style = self.GetReference())
        style->m_Name = ICallStringToUTF8(value);
}

void GUIStyle_CUSTOM_AssignStyleState(ScriptStyle self, int idx, void* srcStyleState)
{
    GUIStyle* style = self.GetReference();
    GUIStyleState* target = style != nullptr ? style->GetState(idx) : nullptr;
    if (target != nullptr && srcStyleState != nullptr)
        *target = *static_cast<const GUIStyleState*>(srcStyleState);
}

void GUIStyle_CUSTOM_AssignRectOffset(ScriptStyle self, int idx, void* srcRectOffset)
{
    GUIStyle* style = self.GetReference();
    RectOffset* target = style != nullptr ? style->GetRectOffset(idx) : nullptr;
    if (target != nullptr && srcRectOffset != nullptr)
        *target = *static_cast<const RectOffset*>(srcRectOffset);
}

void GUIStyle_CUSTOM_INTERNAL_get_contentOffset(ScriptStyle self, Vector2fIcall& value)
{
    StyleVectorToIcall(ReadStyleField(self, &GUIStyle::m_ContentOffset), value);
}

void GUIStyle_CUSTOM_INTERNAL_set_contentOffset(ScriptStyle self, const Vector2fIcall& value)
{
    WriteStyleField(self, &GUIStyle::m_ContentOffset, StyleVectorFromIcall(value));
}

void GUIStyle_CUSTOM_INTERNAL_get_Internal_clipOffset(ScriptStyle self, Vector2fIcall& value)
{
    StyleVectorToIcall(ReadStyleField(self, &GUIStyle::m_ClipOffset), value);
}

void GUIStyle_CUSTOM_INTERNAL_set_Internal_clipOffset(ScriptStyle self, const Vector2fIcall& value)
{
    WriteStyleField(self, &GUIStyle::m_ClipOffset, StyleVectorFromIcall(value));
}

void GUIStyle_CUSTOM_SetFontInternal(ScriptStyle self, ReadOnlyScriptingObjectOfType<TextRenderingPrivate::Font> value)
{
    if (GUIStyle* style = self.GetReference())
    {
        TextRenderingPrivate::Font* font = value.GetPtr();
        style->m_Font.m_InstanceID = font != nullptr ? font->GetInstanceID() : 0;
    }
}

MonoObject* GUIStyle_CUSTOM_GetFontInternal(ScriptStyle self)
{
    GUIStyle* style = self.GetReference();
    return style != nullptr ? ManagedObjectOfID(style->m_Font.m_InstanceID) : nullptr;
}

MonoObject* GUIStyle_CUSTOM_GetFontInternalDuringLoadingThread(ScriptStyle self)
{
    return GUIStyle_CUSTOM_GetFontInternal(self);
}

// GUIStyle: layout and drawing ------------------------------------------------------------------

float GUIStyle_CUSTOM_Internal_GetLineHeight(void* target)
{
    return NativeStyleAt(target).GetLineHeight();
}

void GUIStyle_CUSTOM_Internal_Draw(ScriptStyle, MonoObject* content, const GUIStyleDrawArguments& arguments)
{
    const GUIContent& native = MonoGUIContentToTempNative(content);
    NativeStyleAt(arguments.target)
        .Draw(GetGUIState(), arguments.position, native, arguments.isHover != 0, arguments.isActive != 0,
            arguments.on != 0, arguments.hasKeyboardFocus != 0);
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_Draw2(
    void* style, const Rectf& position, MonoObject* content, int controlID, bool on)
{
    NativeStyleAt(style).Draw(GetGUIState(), position, MonoGUIContentToTempNative(content), controlID, on);
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawPrefixLabel(
    void* style, const Rectf& position, MonoObject* content, int controlID, bool on)
{
    NativeStyleAt(style).Draw(GetGUIState(), position, MonoGUIContentToTempNativeSecond(content), controlID, on);
}

void GUIStyle_CUSTOM_Internal_DrawWithTextSelection(
    ScriptStyle, MonoObject* content, const GUIStyleDrawWithTextSelectionArguments& arguments)
{
    const GUIContent& native = MonoGUIContentToTempNative(content);
    NativeStyleAt(arguments.target)
        .DrawWithTextSelection(GetGUIState(), arguments.position, native, arguments.isHover != 0,
            arguments.isActive != 0, arguments.on != 0, arguments.hasKeyboardFocus != 0,
            arguments.drawSelectionAsComposition != 0, arguments.firstPos, arguments.lastPos, arguments.cursorColor,
            arguments.selectionColor);
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_DrawCursor(
    void* target, const Rectf& position, MonoObject* content, int pos, const ColorRGBAf& cursorColor)
{
    NativeStyleAt(target).DrawCursor(GetGUIState(), position, MonoGUIContentToTempNative(content), pos, cursorColor);
}

float GUIStyle_CUSTOM_Internal_GetCursorFlashOffset()
{
    GUIManager* manager = GetGUIManagerPtr();
    return manager != nullptr ? manager->GetCursorFlashTime(GetGUIStateCurrentDisplayIndex()) : 0.0f;
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorPixelPosition(
    void* target, const Rectf& position, MonoObject* content, int cursorStringIndex, Vector2fIcall& value)
{
    StyleVectorToIcall(
        NativeStyleAt(target).GetCursorPixelPosition(position, MonoGUIContentToTempNative(content), cursorStringIndex),
        value);
}

int GUIStyle_CUSTOM_INTERNAL_CALL_Internal_GetCursorStringIndex(
    void* target, const Rectf& position, MonoObject* content, const Vector2fIcall& cursorPixelPosition)
{
    return NativeStyleAt(target).GetCursorStringIndex(
        position, MonoGUIContentToTempNative(content), StyleVectorFromIcall(cursorPixelPosition));
}

int GUIStyle_CUSTOM_Internal_GetNumCharactersThatFitWithinWidth(void* target, const ICallString& text, float width)
{
    UTF16String characters(ICallStringToUTF8(text).c_str());
    return NativeStyleAt(target).GetNumCharactersThatFitWithinWidth(characters, width);
}

void GUIStyle_CUSTOM_Internal_CalcSize(void* target, MonoObject* content, Vector2fIcall& ret)
{
    StyleVectorToIcall(NativeStyleAt(target).CalcSize(MonoGUIContentToTempNative(content)), ret);
}

void GUIStyle_CUSTOM_INTERNAL_CALL_Internal_CalcSizeWithConstraints(
    void* target, MonoObject* content, const Vector2fIcall& maxSize, Vector2fIcall& ret)
{
    StyleVectorToIcall(NativeStyleAt(target).CalcSizeWithConstraints(
                           MonoGUIContentToTempNative(content), StyleVectorFromIcall(maxSize)),
        ret);
}

float GUIStyle_CUSTOM_Internal_CalcHeight(void* target, MonoObject* content, float width)
{
    return NativeStyleAt(target).CalcHeight(MonoGUIContentToTempNative(content), width);
}

void GUIStyle_CUSTOM_Internal_CalcMinMaxWidth(void* target, MonoObject* content, float& minWidth, float& maxWidth)
{
    NativeStyleAt(target).CalcMinMaxWidth(MonoGUIContentToTempNative(content), &minWidth, &maxWidth);
}
