#include "Runtime/IMGUI/GUIContent.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingBackend.h"

namespace
{
// The managed content's fields, looked up again when another class (a reloaded domain) comes.
struct GUIContentFields
{
    MonoClass* klass = nullptr;
    int text = -1;
    int image = -1;
    int tooltip = -1;
};
GUIContentFields s_ContentFields;

int ContentFieldOffset(MonoClass* klass, const char* name)
{
    MonoClassField* field = scripting_class_get_field_from_name(klass, name);
    return field != nullptr ? scripting_field_get_offset(field) : -1;
}

MonoObject* ContentReferenceAt(MonoObject* object, int offset)
{
    if (offset < 0)
        return nullptr;
    MonoObject* value;
    memcpy(&value, reinterpret_cast<const char*>(object) + offset, sizeof(value));
    return value;
}

GUIContent s_TempContent;
GUIContent s_SecondTempContent;
} // namespace

void MonoGUIContentToNative(MonoObject* managedContent, GUIContent& content)
{
    if (managedContent == nullptr)
    {
        WarningString("GUIContent is null. Use GUIContent.none.");
        content.m_Text = UTF16String();
        content.m_Tooltip = UTF16String();
        content.m_Image = PPtr<Texture>();
        return;
    }
    MonoClass* klass = scripting_object_get_class(managedContent);
    if (klass != s_ContentFields.klass)
    {
        s_ContentFields.klass = klass;
        s_ContentFields.text = ContentFieldOffset(klass, "m_Text");
        s_ContentFields.image = ContentFieldOffset(klass, "m_Image");
        s_ContentFields.tooltip = ContentFieldOffset(klass, "m_Tooltip");
    }
    content.m_Text.BorrowString(
        reinterpret_cast<ScriptingStringPtr>(ContentReferenceAt(managedContent, s_ContentFields.text)));
    content.m_Tooltip.BorrowString(
        reinterpret_cast<ScriptingStringPtr>(ContentReferenceAt(managedContent, s_ContentFields.tooltip)));
    MonoObject* image = ContentReferenceAt(managedContent, s_ContentFields.image);
    content.m_Image = PPtr<Texture>(image != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(image) : 0);
}

GUIContent& MonoGUIContentToTempNative(MonoObject* managedContent)
{
    MonoGUIContentToNative(managedContent, s_TempContent);
    return s_TempContent;
}

GUIContent& MonoGUIContentToTempNativeSecond(MonoObject* managedContent)
{
    MonoGUIContentToNative(managedContent, s_SecondTempContent);
    return s_SecondTempContent;
}
