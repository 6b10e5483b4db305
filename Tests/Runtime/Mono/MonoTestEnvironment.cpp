#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoPathContainer.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoServices.h"
#include "Runtime/Mono/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestNatives.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

#include <cstring>
#include <gtest/gtest.h>

namespace
{
std::string s_StartupOutput;
std::vector<std::string> s_StartupPaths;
bool s_Started = false;
MonoManager* s_Manager = nullptr;
std::string s_ReloadOutput;
int s_ReloadResult = -1;
std::string s_PluginPath;

// Only the plug-in library has a plug-in; every other native library name has none.
const char* TestPluginLookup(const char* name, void**)
{
    return strcmp(name, "VeltoTestPlugin") == 0 ? s_PluginPath.c_str() : nullptr;
}

class MonoEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        {
            ConsoleCapture capture;
            s_Started = InitializeMonoFromMain({ "/a", "/b" }, "/a", 1, nullptr);
            s_StartupOutput = capture.Get();
        }
        s_StartupPaths = MonoPathContainer::GetMonoPaths();
        if (!s_Started)
            return;

        // The bridge's real managers and script classes claim their class ids before the table's
        // stand-ins fill the rest.
        MonoManager::RegisterClass();
        RuntimeInitializeOnLoadManager::RegisterClass();
        MonoScript::RegisterClass();
        MonoBehaviour::RegisterClass();
        // Scripts create game objects and add engine components by class, so those are real too.
        Velto::GameObject::RegisterClass();
        Velto::Transform::RegisterClass();
        PrepareManagerContextForTests();
        // Script caches number the engine messages, so the messages are numbered first.
        Velto::GameObject::InitializeMessageIdentifiers();
        MonoBehaviour::InitializeClass();
        Velto::GameObject::InitializeMessageHandlers();
        Behaviour::InitializeClass();
        RegisterTestInternalCalls();
        s_PluginPath = TestGameFolder() + "/User/libVeltoTestPlugin.so";
        GetMonoServices().findAndLoadPlugin = &TestPluginLookup;
        MonoPathContainer::SetMonoPaths({ TestGameFolder() });

        s_Manager
            = static_cast<MonoManager*>(Object::Produce(kClassIDMonoManager, 0, kMemBaseObject, kCreateObjectDefault));
        s_Manager->SetAssemblyNames({ "VeltoEngine.dll", "", "Assembly-CSharp.dll", "Corrupt.dll", "Missing.dll" });
        ConsoleCapture capture;
        s_ReloadResult = s_Manager->ReloadAssembly();
        s_ReloadOutput = capture.Get();
    }

    void TearDown() override
    {
        if (!s_Started)
            return;
        if (s_Manager != nullptr)
            DestroySingleObject(s_Manager);
        MonoBehaviour::CleanupClass();
        ResetMonoServices();
        CleanupMono();
    }
};

testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new MonoEnvironment());
} // namespace

const std::string& MonoStartupOutput()
{
    return s_StartupOutput;
}

const std::vector<std::string>& MonoStartupPaths()
{
    return s_StartupPaths;
}

bool MonoStarted()
{
    return s_Started;
}

MonoManager& TestMonoManager()
{
    return *s_Manager;
}

const std::string& TestReloadOutput()
{
    return s_ReloadOutput;
}

int TestReloadResult()
{
    return s_ReloadResult;
}

std::string TestGameFolder()
{
    return VELTO_MONO_GAME_DIR;
}

MonoClass* TestScriptClass(const char* name)
{
    MonoImage* image = s_Manager != nullptr ? s_Manager->GetImage(2) : nullptr;
    return image != nullptr ? mono_class_from_name(image, "TestScripts", name) : nullptr;
}

MonoObject* CallTestScript(const char* className, const char* methodName, void** arguments)
{
    MonoClass* klass = TestScriptClass(className);
    if (klass == nullptr)
        return nullptr;
    return CallStaticMonoMethod(klass, methodName, arguments);
}

std::string CallTestScriptForString(const char* className, const char* methodName, void** arguments)
{
    return MonoStringToCppChecked(CallTestScript(className, methodName, arguments));
}
