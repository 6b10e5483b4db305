#include "Runtime/IMGUI/IMGUIScriptingClasses.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingManager.h"

namespace
{
IMGUIScriptingClasses* s_IMGUIClasses = nullptr;

const char* const kAssembly = "VeltoEngine.dll";
const char* const kNamespace = "VeltoEngine";

// The runtime's native-callable wrapper of a static method (the same call as an invocation,
// without its reflective argument handling).
template<class Entry>
Entry EntryPoint(const ScriptingMethodMono& method)
{
    return method.IsNull() ? nullptr : reinterpret_cast<Entry>(mono_method_get_unmanaged_thunk(method.method));
}

void ClearIMGUIScriptingClasses()
{
    VELTO_DELETE(s_IMGUIClasses, kMemScriptManager);
    s_IMGUIClasses = nullptr;
}
} // namespace

const IMGUIScriptingClasses& GetIMGUIScriptingClasses()
{
    if (s_IMGUIClasses == nullptr)
    {
        IMGUIScriptingClasses* classes = VELTO_NEW(IMGUIScriptingClasses, kMemScriptManager)();
        classes->makeMasterEventCurrent
            = RequireMethod(kAssembly, kNamespace, "Event", "Internal_MakeMasterEventCurrent");
        classes->callWindowDelegate = RequireMethod(kAssembly, kNamespace, "GUI", "CallWindowDelegate");
        classes->guiSkin = RequireType(kAssembly, kNamespace, "GUISkin");
        classes->guiStyle = RequireType(kAssembly, kNamespace, "GUIStyle");
        classes->getGUITargetAttrValue
            = RequireMethod(kAssembly, kNamespace, "GUITargetAttribute", "GetGUITargetAttrValue");
        classes->endGUIFromException = RequireMethod(kAssembly, kNamespace, "GUIUtility", "EndGUIFromException");
        classes->beginGUI = RequireMethod(kAssembly, kNamespace, "GUIUtility", "BeginGUI");
        classes->endGUI = RequireMethod(kAssembly, kNamespace, "GUIUtility", "EndGUI");
        classes->forgetLayout = RequireMethod(kAssembly, kNamespace, "GUILayoutUtility", "Forget");
        classes->sliderState = RequireType(kAssembly, kNamespace, "SliderState");
        classes->beginGUIEntry = EntryPoint<IMGUIScriptingClasses::BeginGUIEntry>(classes->beginGUI);
        classes->endGUIEntry = EntryPoint<IMGUIScriptingClasses::EndGUIEntry>(classes->endGUI);
        s_IMGUIClasses = classes;
        SetupModuleScriptingClasses(nullptr, &ClearIMGUIScriptingClasses);
    }
    return *s_IMGUIClasses;
}

bool IMGUIScriptingAvailable()
{
    return GetMonoManagerPtr() != nullptr && GetCoreScriptingClassesIfBuilt() != nullptr;
}
