#include "Platform/TV/Player/PlayerStartup.h"

#include "Modules/VR/VRSplashScreen.h"
#include "Platform/TV/Input/TVInput.h"
#include "Platform/TV/Player/QualityTargetsInstallation.h"
#include "Platform/TV/Player/ScreenshotCapture.h"
#include "Runtime/AssetBundles/AssetBundleManager.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Interfaces/IVRDevice.h"
#include "Runtime/Core/Jobs/JobQueue.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Logging/LogHandlers.h"
#include "Runtime/Core/Math/Half.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/AsyncReadManager.h"
#include "Runtime/Files/File.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileSystem.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/GraphicsHelper.h"
#include "Runtime/Loading/BackgroundJobQueue.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/LoadSceneOperation.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/GlobalGameManagers.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "Runtime/Objects/ObjectModel/BatchDelete.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/Cursors.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoadSceneHooks.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/WorldCleanup.h"
#include "Runtime/Serialization/ResourceImage.h"
#include "Runtime/Serialization/SerializedFile.h"
#include "Runtime/Shaders/GlobalShaderProperties.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/RenderBufferManager.h"

#include <cctype>

#ifndef VELTO_BUILD_REVISION
#define VELTO_BUILD_REVISION "unknown"
#endif

namespace
{
bool s_RuntimeInitialized = false;
bool s_EngineGraphicsInitialized = false;
std::string* s_DataFolder = nullptr;
RuntimeSceneManager* s_SceneManager = nullptr;

const char* const kDataFolderName = "resources/Data";
const char* const kDataArchiveName = "data.velto3d";
const char* const kBuiltinResourcesRequest = "library/velto default resources";
const char* const kBuiltinResourcesFile = "resources/Data/Resources/velto default resources";
const char* const kBuiltinExtraResources = "Resources/velto_builtin_extra";
const char* const kEngineVersionLine = "5.3.4z4 (" VELTO_BUILD_REVISION ")";

const char* const kFirstScenePath = "level0";
const char* const kFirstSceneSharedAssets = "sharedassets0.assets";

std::string ToLowerASCII(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

void ReleaseDataFolder()
{
    delete s_DataFolder;
    s_DataFolder = nullptr;
}

// A game whose managers refer to the built-in extra file (its script mapper names the shaders in
// it) plays on without it, the look-ups into it null; one error names the file when it is missing
// or cut short. A game that does not refer to it is not told of it.
void ReportUnreadableBuiltinExtraFile(const std::string& dataFolder)
{
    PersistentManager& files = GetPersistentManager();
    files.Lock();
    const bool referred
        = files.InsertPathNameInternal(VeltoStr(ToLowerASCII(kBuiltinExtraResources).c_str()), false) >= 0;
    files.Unlock();
    if (!referred)
        return;
    const std::string path = AppendPathName(dataFolder, kBuiltinExtraResources);
    if (!IsFileCreated(path))
    {
        ErrorStringMsg(
            "The built-in resource file %s is missing: the shaders and materials it holds are not found", path.c_str());
        return;
    }
    SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
    ResourceImageGroup images;
    const SerializedFileOpenResult opened
        = file->InitializeRead(VeltoStr(path.c_str()), images, kSerializedFileCacheBlockSize, 1, 0, 0, SIZE_MAX);
    file->Release();
    if (opened != kSerializedFileOpened)
        ErrorStringMsg("The built-in resource file %s is cut short or damaged: the shaders and materials it holds are "
                       "not found",
            path.c_str());
}

// Every manager of a global slot that the network layer takes part in hears of the quit.
void NotifyNetworkManagersOfQuit()
{
    for (int slot : { kNetworkManager, kMasterServerInterface })
    {
        Object* manager = GetManagerFromContext(slot);
        if (manager != nullptr && manager->IsDerivedFrom(kClassIDGameManager))
            static_cast<GameManager*>(manager)->NetworkOnApplicationQuit();
    }
}
} // namespace

void RuntimeInitialize()
{
    if (s_RuntimeInitialized)
        return;
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    s_RuntimeInitialized = true;
    MemoryManager::StaticInitialize();
    GetFileSystem();
    FileSystem::Start();
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
}

void RuntimeCleanup()
{
    if (!s_RuntimeInitialized)
        return;
    s_RuntimeInitialized = false;
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    ReleaseDataFolder();
    FileSystem::Shutdown();
    File::CleanupClass();
    GetMemoryManager().FrameMaintenance(true);
    ReleaseLogHandlers();
    MemoryManager::StaticDestroy();
}

bool IsRuntimeInitialized()
{
    return s_RuntimeInitialized;
}

std::string SelectDataFolder()
{
    if (s_DataFolder == nullptr)
        s_DataFolder = new std::string(AppendPathName(GetApplicationPath(), kDataFolderName));
    return *s_DataFolder;
}

void ResetDataFolderForTests()
{
    ReleaseDataFolder();
}

void AddPathRemapsForBuiltinResources(const std::string& applicationPath)
{
    PersistentManager& files = GetPersistentManager();
    files.SetPathRemap(
        VeltoStr(kBuiltinResourcesRequest), VeltoStr(AppendPathName(applicationPath, kBuiltinResourcesFile).c_str()));
    files.SetPathRemap(VeltoStr(ToLowerASCII(kBuiltinExtraResources).c_str()), VeltoStr(kBuiltinExtraResources));
}

bool InitializeEngineNoGraphics()
{
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    InitializeBatchDelete();
    RegisterAllClasses();
    Object::InitializeAllClasses();
    InitializeAsyncReadManager();
    Velto::GameObject::InitializeMessageIdentifiers();
    ManagerContextInitializeClasses();
    RenderBufferManager::InitRenderBufferManager();
    ModuleManager& modules = ModuleManager::Get();
    modules.Load();
    modules.GetInitializeCallbacks().Invoke();
    InitScreenManager();
    InstallPlayerQualityTargets();
    InitFloatExceptions();
    Object::CallInitializeClass();
    // The scenes the player loads are kept by one scene manager for the whole run, loaded through
    // the preload manager, with the player's steps around each load.
    if (s_SceneManager == nullptr)
        s_SceneManager = VELTO_NEW(RuntimeSceneManager, kMemSceneManager)();
    InstallSceneLoadingServices();
    InstallAssetBundleScenePaths();
    InstallPlayerLoadSceneHooks();
    return true;
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationPath)
{
    Velto::GiveDebuggerChanceToAttachIfRequired();
    File::SetCurrentDirectory(dataFolder);
    InitPathNamePersistentManager();
    AddPathRemapsForBuiltinResources(applicationPath);
    if (!InitializeEngineNoGraphics())
    {
        printf_console("PlayerInitEngineNoGraphics: InitializeEngine failed\n");
        return false;
    }
    GetFileSystem()->MountDataFolderFileSystem(dataFolder, AppendPathName(dataFolder, kDataArchiveName));
    if (!IsFileCreated(AppendPathName(dataFolder, kGlobalGameManagersPath)))
    {
        printf_console("No GlobalGameManagers file was found, quitting player!\n");
        return false;
    }
    const VeltoStr error = PlayerLoadSettingsAndInput(kGlobalGameManagersPath);
    if (!error.empty())
    {
        printf_console("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    ReportUnreadableBuiltinExtraFile(dataFolder);
    GlobalCallbacks::Get().settingsLoaded.Invoke();
    return true;
}

const char* GetEngineVersionLine()
{
    return kEngineVersionLine;
}

bool InitializeEngineGraphics(bool)
{
    if (s_EngineGraphicsInitialized)
        return true;
    printf_console("Initialize engine version: %s\n", kEngineVersionLine);
    CreateJobSystem();
    RavidoDev::InitRavidoDev();
    builtintex::InstallDefaultTextureQuery();
    Object::CallPostInitializeClass();
    // The textures unset properties fall back on, made once the device is up.
    if (GetUncheckedGfxDevice() != nullptr)
        builtintex::GenerateBuiltinTextures();
    Velto::GameObject::InitializeMessageHandlers();
    InitializeAllResources();
    Shader::LoadDefaultShaders();
    if (GraphicsSettings* settings = GetGraphicsSettingsPtr())
        settings->WarmupPreloadedShaders();
    RavidoDev::UpdateGlobalShaderProperties(-1);
    s_EngineGraphicsInitialized = true;
    GlobalCallbacks::Get().engineGraphicsInitialized.Invoke();
    return true;
}

bool PlayerInitEngineGraphics(bool batchMode)
{
    if (!InitializeEngineGraphics(batchMode))
    {
        printf_console("PlayerInitEngineGraphics: InitializeEngineGraphics failed\n");
        return false;
    }
    const std::string unsupported = GetGraphicsCaps().CheckGPUSupported();
    if (!unsupported.empty())
    {
        printf_console("PlayerInitEngineGraphics: GPU not supported; %s\n", unsupported.c_str());
        return false;
    }
    const VeltoStr error = PlayerLoadGlobalManagers(kGlobalGameManagersPath, kGlobalGameManagersAssetPath, ~0u);
    if (!error.empty())
    {
        printf_console("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    // The managed runtime loaded the assemblies with the global managers. Without the engine's
    // own assembly no script of the game can run: it ends here rather than play a dead scene.
    const MonoManager* scripting = GetMonoManagerPtr();
    if (scripting != nullptr && !scripting->IsEngineAssemblyLoaded())
    {
        printf_console(
            "PlayerInitEngineGraphics: the engine assembly %s did not load\n", scripting->GetAssemblyPath(0).c_str());
        return false;
    }
    return true;
}

bool CleanupEngineGraphics()
{
    if (!s_EngineGraphicsInitialized)
        return true;
    SetScreenClearShaderProvider(nullptr);
    GetBuiltinResourceManager().DestroyAllResources();
    s_EngineGraphicsInitialized = false;
    return true;
}

LoadSceneOperation* PlayerStartFirstScene(bool async)
{
    RuntimeSceneManager& scenes = GetSceneManager();
    scenes.ClearDontDestroyOnLoad();
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime(true);
    const BuildSettings* settings = GetBuildSettingsPtr();
    const VeltoStr scenePath
        = settings != nullptr && !settings->scenes.empty() ? settings->scenes[0] : VeltoStr(kFirstScenePath);
    VeltoScene* scene = nullptr;
    if (async)
        return scenes.LoadSceneAsync(scenePath, VeltoStr(kFirstScenePath), VeltoStr(kFirstSceneSharedAssets),
            VeltoGUID(), 0, RuntimeSceneManager::kLoadSceneFirst, false, scene);
    scenes.LoadScene(scenePath, VeltoStr(kFirstScenePath), VeltoStr(kFirstSceneSharedAssets), VeltoGUID(), 0,
        RuntimeSceneManager::kLoadSceneFirst);
    return nullptr;
}

namespace
{
PreloadManagerOperation* StartFirstSceneForSplash(bool async)
{
    return PlayerStartFirstScene(async);
}
} // namespace

void PlayerLoadFirstScene()
{
    GetSceneManager().PrepareNewBootstrapScene();
    // A stereo device with a splash image shows it first and starts the load itself.
    IVRDevice* vr = GetIVRDevice();
    if (vr != nullptr && vr->GetShowVRSplashScreen())
    {
        VRSplashScreen::SetSceneLoader(&StartFirstSceneForSplash);
        vr->CreateVRSplashScreen();
        return;
    }
    PlayerStartFirstScene(false);
}

bool NotifyPlayerQuit(bool forceQuit)
{
    if (GetPlayerSettingsPtr() == nullptr)
        return true;
    if (InputManager* input = GetInputManagerPtr())
        input->QuitApplication();
    MessageData data;
    Velto::SendMessageToEveryone(kPlayerQuit, data);
    const InputManager* input = GetInputManagerPtr();
    if (!forceQuit && input != nullptr && !input->GetShouldQuit())
        return false;
    NotifyNetworkManagersOfQuit();
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetShowCursor(true);
        screen->SetCursorInsideWindow(false);
        screen->SetLockCursor(0);
        screen->SetAllowCursorLock(false);
    }
    StopPreloadManager();
    return true;
}

bool PlayerCleanup(bool forceQuit)
{
    SetPlayerPause(kPlayerPaused, false);
    if (!NotifyPlayerQuit(forceQuit))
    {
        SetPlayerPause(kPlayerRunning, false);
        return false;
    }
    GlobalCallbacks::Get().playerShuttingDown.Invoke();
    ReleasePreloadManager();
    PlayerPrefs::Sync();
    CleanupEngine();
    CleanupMono();
    InputShutdown();
    CleanupPersistentManager();
    return true;
}

void CleanupEngine()
{
    if (IsGfxDevice())
        GetGfxDevice().FinishRendering();
    // No screenshot writer outlives the engine.
    FinishAllCaptureScreenshot();
    // The pool's textures go while the classes they use still stand.
    RenderBufferManager::CleanupRenderBufferManager();
    CleanupAllObjects();
    UninstallAssetBundleScenePaths();
    UninstallSceneLoadingServices();
    VELTO_DELETE(s_SceneManager, kMemSceneManager);
    Object::CleanupAllClasses();
    ModuleManager& modules = ModuleManager::Get();
    modules.Load();
    modules.GetCleanupCallbacks().Invoke();
    CleanupEngineGraphics();
    CleanupBatchDelete();
    GetBackgroundJobQueue().Shutdown();
    DestroyJobSystem();
    Cursors::CleanupCursors();
    UninstallPlayerQualityTargets();
    ReleaseScreenManager();
}
