#include "Modules/IMGUI/IMGUIModule.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Interfaces/ITextRendering.h"
#include "Runtime/IMGUI/GUIManager.h"
#include "Runtime/IMGUI/IMGUIScriptingClasses.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

namespace
{
IMGUIModule* s_IMGUIModule = nullptr;

// Display 0 only: a class without the display-target attribute, or one whose answer is unusable.
const int kDefaultDisplayMask = 1;

// The GUI's text layouts hold meshes that the shut-down's object clean-up destroys: the cache lets
// them go first, so its own flush later finds no mesh that is already gone.
void FlushGUITextBeforeObjectCleanup()
{
    if (TextRendering::ITextRendering* text = TextRendering::GetITextRendering())
        text->TMGenFlush();
}
} // namespace

bool IMGUIModule::MonoBehaviourDoGUI(int displayIndex, ObjectGUIState& state, int layoutType, int skinMode,
    ScriptingMethodMono* method, PPtr<MonoBehaviour> behaviour)
{
    return ::MonoBehaviourDoGUI(displayIndex, state, layoutType, skinMode, method, behaviour);
}

void IMGUIModule::AddGUIScript(ListNode<MonoBehaviour>& node)
{
    if (GUIManager* manager = GetGUIManagerPtr())
        manager->AddGUIScript(node);
}

_MonoClass* IMGUIModule::GetGUIStyleScriptingClass()
{
    return IMGUIScriptingAvailable() ? GetIMGUIScriptingClasses().guiStyle : nullptr;
}

int IMGUIModule::QueryGUIDisplayTarget(_MonoClass* scriptClass)
{
    if (scriptClass == nullptr || !IMGUIScriptingAvailable())
        return kDefaultDisplayMask;
    const ScriptingMethodMono& query = GetIMGUIScriptingClasses().getGUITargetAttrValue;
    if (query.IsNull())
        return kDefaultDisplayMask;
    ScriptingInvocation invocation(query);
    invocation.arguments.AddObject(scripting_class_get_object(scriptClass));
    invocation.arguments.AddString("OnGUI");
    MonoObject* exception = nullptr;
    MonoObject* result = invocation.Invoke(&exception);
    if (exception != nullptr || result == nullptr)
        return kDefaultDisplayMask;
    const int mask = *static_cast<int32_t*>(mono_object_unbox(result));
    return mask == -1 ? kDefaultDisplayMask : mask;
}

ObjectGUIState* IMGUIModule::CreateObjectGUIState()
{
    return VELTO_NEW(ObjectGUIState, kMemDynamicArray)();
}

void IMGUIModule::DestroyObjectGUIState(ObjectGUIState* state)
{
    VELTO_DELETE(state, kMemDynamicArray);
}

void IMGUIModule::ForgetObjectGUI(int instanceID)
{
    if (!IMGUIScriptingAvailable())
        return;
    const ScriptingMethodMono& forget = GetIMGUIScriptingClasses().forgetLayout;
    if (forget.IsNull())
        return;
    ScriptingInvocation invocation(forget);
    invocation.arguments.AddInt(instanceID);
    invocation.Invoke();
}

void InitializeIMGUIModule()
{
    if (s_IMGUIModule == nullptr)
        s_IMGUIModule = VELTO_NEW(IMGUIModule, kMemManager)();
    SetIIMGUI(s_IMGUIModule);
    GUIManager::InitGUIManager();
    GlobalCallbacks::Get().beforeShutdownObjectCleanup.Register(&FlushGUITextBeforeObjectCleanup);
}

void CleanupIMGUIModule()
{
    GlobalCallbacks::Get().beforeShutdownObjectCleanup.Unregister(&FlushGUITextBeforeObjectCleanup);
    GUIManager::CleanupGUIManager();
    VELTO_DELETE(s_IMGUIModule, kMemManager);
    s_IMGUIModule = nullptr;
    SetIIMGUI(nullptr);
}
