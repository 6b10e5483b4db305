#include "Runtime/Mono/GUIStyleFieldFunctions.h"

#include "Runtime/Core/Interfaces/IIMGUI.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"

void GUIStyleAfterDeserialize(MonoObject* style)
{
    IIMGUI* imgui = GetIIMGUI();
    if (style == nullptr || imgui == nullptr)
        return;
    MonoClass* klass = imgui->GetGUIStyleScriptingClass();
    if (klass == nullptr)
        return;
    const ScriptingMethodMono method = scripting_class_get_method_from_name_filter(
        klass, "InternalOnAfterDeserialize", -1, ScriptingMethodFiltering::kInstanceMethods);
    if (method.IsNull())
        return;
    ScriptingInvocationNoArgs invocation(style, method);
    invocation.Invoke();
}
