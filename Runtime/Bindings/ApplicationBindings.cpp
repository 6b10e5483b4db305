// Application: quitting, levels of the build, platform and version answers, paths and player
// settings, frame rate, screenshots, log forwarding and permissions; and the invocation of a
// script event's listeners.
#include "VeltoEngineApplicationBindings.gen.h"

#include "Runtime/Bindings/ScriptingAsyncOperation.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/CommandLine.h"
#include "Runtime/Core/Misc/UserAuthorizationManager.h"
#include "Runtime/Core/Strings/NumberConversion.h"
#include "Runtime/Files/ApplicationFolders.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Mono/ScriptingLogCallback.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"
#include "Runtime/Objects/SceneGraph/SceneBuildInfo.h"
#include "Runtime/Player/ApplicationInfo.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/ScreenshotQueue.h"
#include "Runtime/Player/SystemInfo.h"

#include <cstdio>
#include <cstdlib>

namespace
{
const char kPlayerVersion[] = "5.3.4z4";
const int kStackTraceLogTypeScriptOnly = 1;
const int kWebPlayerPlatform = 3;
const int kWebPlayerPlatformAlternative = 5;

int LevelCount()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? settings->GetSceneCount() : 0;
}

bool IsLevelOfTheBuild(int index)
{
    return index >= 0 && index < LevelCount();
}

MonoString* NewString(const std::string& text)
{
    return ScriptingStringFromUTF8(text);
}

MonoString* NewString(const VeltoStr& text)
{
    return MonoStringNewLength(text.c_str(), text.size());
}

// A player-settings text, empty while no player settings are loaded.
MonoString* PlayerSettingsText(const VeltoStr& (PlayerSettings::*text)() const)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr ? NewString((settings->*text)()) : MonoStringNew("");
}

// MethodBase.Invoke(object, object[]) of a listener's method.
MonoObject* InvokeListener(MonoObject* method, MonoObject* target, MonoArray* parameters, MonoObject** exception)
{
    MonoMethod* invoke = mono_class_get_method_from_name(mono_object_get_class(method), "Invoke", 2);
    if (invoke == nullptr)
        return nullptr;
    void* arguments[] = { target, parameters };
    return mono_runtime_invoke(invoke, method, arguments, exception);
}
} // namespace

MonoObject* WeakListenerBindings_CUSTOM_InvokeCallbacks(MonoObject* target, void* gchandle, MonoArray* parameters)
{
    if (target == nullptr)
        return nullptr;
    MonoArray* methods = reinterpret_cast<MonoArray*>(
        scripting_gchandle_get_target(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(gchandle))));
    MonoObject* result = nullptr;
    const uintptr_t count = scripting_array_length_safe(methods);
    for (uintptr_t index = 0; index < count; ++index)
    {
        MonoObject* exception = nullptr;
        result = InvokeListener(mono_array_get(methods, MonoObject*, index), target, parameters, &exception);
        if (exception != nullptr)
            Scripting::LogException(exception, 0, "Error Invoking VeltoEvent");
    }
    return result;
}

// ---- quitting and the levels of the build ----
void Application_CUSTOM_Quit()
{
    if (InputManager* input = GetInputManagerPtr())
        input->QuitApplication();
}
void Application_CUSTOM_CancelQuit()
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetShouldQuit(false);
}
bool Application_Get_Custom_PropIsLoadingLevel()
{
    PreloadManager* preload = GetPreloadManagerPtr();
    return preload != nullptr && preload->IsLoadingOrQueued();
}
int Application_Get_Custom_PropLevelCount()
{
    return LevelCount();
}
float Application_CUSTOM_GetStreamProgressForLevelByName(const ICallString&)
{
    return 1.0f;
}
float Application_CUSTOM_GetStreamProgressForLevel(int levelIndex)
{
    return IsLevelOfTheBuild(levelIndex) ? 1.0f : 0.0f;
}
int Application_Get_Custom_PropStreamedBytes()
{
    return 0;
}
bool Application_CUSTOM_CanStreamedLevelBeLoadedByName(const ICallString& levelName)
{
    const std::string name = ICallStringToUTF8(levelName);
    const BuildSettings* settings = GetBuildSettingsPtr();
    if (settings != nullptr && settings->GetSceneIndex(name) != -1)
        return true;
    return GetHasLateBoundSceneFromAssetBundle(name.c_str());
}
bool Application_CUSTOM_CanStreamedLevelBeLoaded(int levelIndex)
{
    return IsLevelOfTheBuild(levelIndex);
}

// ---- platform ----
bool Application_Get_Custom_PropIsEditor()
{
    return false;
}
bool Application_Get_Custom_PropIsWebPlayer()
{
    const int platform = systeminfo::GetRuntimePlatform();
    return platform == kWebPlayerPlatform || platform == kWebPlayerPlatformAlternative;
}
MonoString* Application_CUSTOM_GetValueForARGV(const ICallString& name)
{
    const std::string text = ICallStringToUTF8(name);
    if (HasARGV(text.c_str()))
    {
        const CommandLineValues values = GetValuesForARGV(text.c_str());
        if (!values.empty())
            return NewString(values[0]);
    }
    return MonoStringNew("");
}
void Application_CUSTOM_DontDestroyOnLoad(ReadOnlyScriptingObjectOfType<Object> target)
{
    Object* object = target.GetPtr();
    RuntimeSceneManager* scenes = GetSceneManagerPtr();
    if (object != nullptr && scenes != nullptr)
        scenes->DontDestroyOnLoad(*object);
}

// ---- paths, versions and player settings ----
MonoString* Application_Get_Custom_PropDataPath()
{
    return NewString(GetAppDataPath());
}
MonoString* Application_Get_Custom_PropStreamingAssetsPath()
{
    return NewString(GetStreamingAssetsPath());
}
MonoString* Application_Get_Custom_PropPersistentDataPath()
{
    return NewString(GetPersistentDataPathApplicationSpecific());
}
MonoString* Application_Get_Custom_PropTemporaryCachePath()
{
    return NewString(GetTemporaryCachePathApplicationSpecific());
}
MonoString* Application_Get_Custom_PropSrcValue()
{
    return PlayerSettingsText(&PlayerSettings::GetSrcValue);
}
MonoString* Application_Get_Custom_PropAbsoluteURL()
{
    return PlayerSettingsText(&PlayerSettings::GetAbsoluteURL);
}
void Application_CUSTOM_Internal_ExternalCall(const ICallString& script)
{
    LogStringMsg("External Call: %s", ICallStringToUTF8(script).c_str());
}
MonoString* Application_Get_Custom_PropVeltoVersion()
{
    return MonoStringNew(kPlayerVersion);
}
int Application_CUSTOM_GetBuildVeltoVersion()
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    return settings != nullptr ? static_cast<int>(settings->GetNumericVersion()) : 0;
}
MonoString* Application_Get_Custom_PropVersion()
{
    return NewString(GetApplicationInfo().GetVersion());
}
MonoString* Application_Get_Custom_PropBundleIdentifier()
{
    return NewString(GetApplicationInfo().GetBundleIdentifier());
}
MonoString* Application_Get_Custom_PropProductName()
{
    return PlayerSettingsText(&PlayerSettings::GetProductName);
}
MonoString* Application_Get_Custom_PropCompanyName()
{
    return PlayerSettingsText(&PlayerSettings::GetCompanyName);
}
MonoString* Application_Get_Custom_PropCloudProjectId()
{
    return PlayerSettingsText(&PlayerSettings::GetCloudProjectId);
}
bool Application_CUSTOM_RequestAdvertisingIdentifierAsync(MonoObject* delegateMethod)
{
    return GetAdsIdHandler().RequestAdsIdAsync(reinterpret_cast<ScriptingObject*>(delegateMethod));
}
bool Application_Get_Custom_PropWebSecurityEnabled()
{
    return true;
}
MonoString* Application_Get_Custom_PropWebSecurityHostUrl()
{
    return MonoStringNew("");
}
void Application_CUSTOM_ForceCrash(int mode)
{
    switch (mode)
    {
    case 0:
        printf_console("Forcing a crash -- Intentionally Dereferencing NULL pointer\n");
        fflush(stdout);
        abort();
    case 1:
        DebugStringToFile("Intentionally caused fatal error", 0, __FILE__, __LINE__, kLogModeFatalError);
        break;
    case 2:
        abort();
    default:
        break;
    }
}

// ---- frame rate, language, log forwarding and loading ----
int Application_Get_Custom_PropStackTraceLogType()
{
    return kStackTraceLogTypeScriptOnly;
}
void Application_Set_Custom_PropStackTraceLogType(int) { }
int Application_Get_Custom_PropBackgroundLoadingPriority()
{
    PreloadManager* preload = GetPreloadManagerPtr();
    return preload != nullptr ? static_cast<int>(preload->GetThreadPriority()) : static_cast<int>(kNormalPriority);
}
void Application_Set_Custom_PropBackgroundLoadingPriority(int value)
{
    if (PreloadManager* preload = GetPreloadManagerPtr())
        preload->SetThreadPriority(static_cast<ThreadPriority>(value));
}

// ---- permissions and analytics ----
MonoObject* Application_CUSTOM_RequestUserAuthorization(int mode)
{
    return CreateScriptingAsyncOperation(GetUserAuthorizationManager().RequestUserAuthorization(mode));
}
void Application_CUSTOM_ReplyToUserAuthorizationRequest(bool reply, bool remember)
{
    // Scripts do not name themselves: only the authorization dialog's own answer is taken, so a
    // game's script cannot grant itself a permission through this call.
    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(reply, remember, 0);
}
bool Application_Get_Custom_PropSubmitAnalytics()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->GetSubmitAnalytics();
}
bool Application_Get_Custom_PropIsShowingSplashScreen()
{
    return !IsSplashScreenFadeComplete();
}
