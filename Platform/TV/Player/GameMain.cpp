#include "Platform/TV/Player/GameMain.h"

#include "Platform/TV/Host/HostGraphicsChoice.h"
#include "Platform/TV/Host/HostSDL.h"
#include "Platform/TV/Host/HostStartupChecks.h"
#include "Platform/TV/Input/TVInput.h"
#include "Platform/TV/Player/CursorInstallation.h"
#include "Platform/TV/Player/PlayerLoopInstallation.h"
#include "Platform/TV/Player/PlayerStartup.h"
#include "Platform/TV/Player/SplashImageDrawing.h"
#include "Platform/TV/Player/SplashScreen.h"
#include "Platform/TV/Plugins/NativePlugins.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Files/FileHelpers.h"
#include "Runtime/Files/FileUtilities.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Player/FrameRateLimiter.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerPause.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/PlayerQuit.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/SystemInfo.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

const double kSplashHoldSeconds = 4.5;

namespace
{
const char* const kManagedFolderName = "Managed";
const char* const kSplashImagePath = "/../../app_splash.png";
const int kDefaultScreenWidth = 1280;
const int kDefaultScreenHeight = 720;
const int kSplashPresentedFrames = 3;
const int kBlankFrameCount = 2;

int s_SplashState = kSplashNotStarted;
// The hold is measured from the clock's zero, the engine's first time query.
const double s_SplashStartTime = 0.0;
// When GameMain was entered; 0 when RunPlayer was called without it (tests), which then counts from
// its own entry.
uint64_t s_GameMainEntryTimestamp = 0;

// The player's start-up figure: from the entry to the end of the first frame, less the time the
// splash hold slept (the hold is a fixed wait the game asks for, not start-up work).
struct StartupClock
{
    uint64_t entry = 0;
    uint64_t holdSlept = 0;
    bool reported = false;
};

void ReportFirstFrame(StartupClock& clock)
{
    if (clock.reported)
        return;
    clock.reported = true;
    const uint64_t total = TimeToNanoseconds(GetTimestamp() - clock.entry);
    const uint64_t held = TimeToNanoseconds(clock.holdSlept);
    printf_console("Start-up: first frame %.3f s after Game_Main, not counting the splash hold of %.3f s\n",
        static_cast<double>(total - held) * 1e-9, static_cast<double>(held) * 1e-9);
}

// Start-up failures end here; the engine parts started so far are left as they are.
int FailStartup(const char* message, int exitCode)
{
    if (message != nullptr)
        printf_console("%s", message);
    return exitCode;
}

// The host may name its folders relative to its own working folder, while the engine's current
// folder becomes the data folder: looked up from there, a relative path would be relative to
// itself. So both are made absolute first. "." components are dropped; ".." is left to the system.
// An empty path is the working folder when emptyIsWorkingFolder, else it stays empty.
std::string AbsoluteToWorkingFolder(const char* path, bool emptyIsWorkingFolder)
{
    const std::string given = path != nullptr ? path : "";
    if (!given.empty() && given[0] == '/')
        return given;
    if (given.empty() && !emptyIsWorkingFolder)
        return given;
    char workingFolder[PATH_MAX];
    if (getcwd(workingFolder, sizeof(workingFolder)) == nullptr)
        return given;
    std::string absolute = workingFolder;
    size_t start = 0;
    while (start <= given.size())
    {
        size_t end = given.find('/', start);
        if (end == std::string::npos)
            end = given.size();
        const std::string component = given.substr(start, end - start);
        if (!component.empty() && component != ".")
            absolute = AppendPathName(absolute, component);
        start = end + 1;
    }
    return absolute;
}

bool IsFolder(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The splash image is game data read whole without checks; a missing or broken image shows
// nothing and the start-up goes on. A headless player draws nothing, so it does not decode one.
void DrawStartupSplash()
{
    if (GetGfxDevice().GetRenderer() == kGfxRendererNull)
        return;
    const std::string path = SelectDataFolder() + kSplashImagePath;
    const uint64_t length = GetFileLength(path);
    if (length == 0 || length > 0xFFFFFFFFu)
        return;
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    bytes.resize_uninitialized(static_cast<size_t>(length));
    if (!ReadFromFile(path, bytes.data(), 0, length))
        return;
    // With the render thread, the main thread borrows the device for the splash's frames: the
    // drawer needs the GL device on its own thread, and the client passes every call straight
    // through while it is borrowed.
    GfxDevice& device = GetGfxDevice();
    const bool borrowed = !IsRealGfxDeviceThreadOwner();
    if (borrowed)
        device.AcquireThreadOwnership();
    SplashScreen::Render(
        bytes.data(), static_cast<unsigned>(length), SplashScreen::kScaleModeFit, kSplashPresentedFrames);
    if (borrowed)
        device.ReleaseThreadOwnership();
}

bool IsQuitRequested()
{
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetShouldQuit();
}

// A quit from the host, a key or the engine itself.
bool IsQuittingDuringSplash()
{
    return IsQuitRequested() || IsPlayerClosing();
}

// One pass of the host loop: the splash hold, then a frame unless paused or closing.
bool RunMainLoopPass(StartupClock& startup)
{
    // The hold sleeps until its end rather than spinning a core for seconds; a quit asked for
    // meanwhile ends it at once.
    while (UpdateStartupSplash() == kSplashHolding)
    {
        const uint64_t sleepStart = GetTimestamp();
        WaitUntilClockReachesOrStop(s_SplashStartTime + kSplashHoldSeconds, nullptr, &IsQuittingDuringSplash);
        startup.holdSlept += GetTimestamp() - sleepStart;
    }
    const int fps = GetTargetFrameRate();
    const double passStart = fps > 0 ? GetTimeSinceStartup() : 0.0;

    if (!IsPlayerClosing())
    {
        if (IsQuitRequested())
            SetPlayerClosing(true);
        else
        {
            const PlayerPause pause = GetPlayerPause();
            if (pause == kPlayerPausing)
                SetPlayerPause(kPlayerPaused, true);
            if (pause != kPlayerPaused)
            {
                InputProcess();
                PlayerLoop(false, true, nullptr);
                ReportFirstFrame(startup);
            }
        }
    }
    const bool quitAfterFrame = IsQuitRequested();
    if (fps > 0)
        WaitForTargetFrameRate(fps, passStart, nullptr);
    return !IsPlayerClosing() && !quitAfterFrame;
}

// Black frames after the engine is gone; false when the device is lost and cannot come back.
bool PresentBlankFrames()
{
    GfxDevice& device = GetGfxDevice();
    for (int frame = 0; frame < kBlankFrameCount; ++frame)
    {
        device.BeginFrame();
        if (!device.IsValidState() && !device.HandleInvalidState())
            return false;
        device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0);
        device.EndFrame();
        device.PresentFrame();
    }
    return true;
}

// Start-up, the frames until a quit, shut-down: what RunPlayer does.
int StartAndPlay(const char* applicationPath, const char* storagePath)
{
    StartupClock startup;
    startup.entry = s_GameMainEntryTimestamp != 0 ? s_GameMainEntryTimestamp : GetTimestamp();
    if (!CheckHostForPlayerStartup())
        return FailStartup(nullptr, 1);
    if (HostSDL::Init(HostSDL::kInitVideo | HostSDL::kInitAudio) != 0)
        return FailStartup(nullptr, -1);

    // An empty storage path stays empty: the player then has no persistent folder.
    const std::string application = AbsoluteToWorkingFolder(applicationPath, true);
    const std::string storage = AbsoluteToWorkingFolder(storagePath, false);
    SetApplicationPath(application);
    ZRKSystemInfo::SetPersistentDataPath(storage.c_str());

    const std::string dataFolder = SelectDataFolder();
    if (dataFolder.empty())
        return FailStartup("There is no data folder\n", 1);

    // The runtime cannot find the engine's assemblies without the game's folder of them.
    const std::string managedFolder = AppendPathName(dataFolder, kManagedFolderName);
    const char* monoArguments[] = { application.c_str() };
    if (!IsFolder(managedFolder) || !InitializeMonoFromMain({ managedFolder }, managedFolder, 1, monoArguments))
        return FailStartup("Failed to load mono\n", 1);

    if (!PlayerInitEngineNoGraphics(dataFolder, GetApplicationPath()))
        return FailStartup("Failed to initialize player\n", 1);
    PlayerPrefs::Sync();

    if (HostGraphicsChoice::WantsNoGraphics())
        g_ForcedGfxRenderer = kGfxRendererNull;
    if (InitializeGfxDevice(0) == nullptr)
        return FailStartup("Failed to initialize gfx device\n", -1);
    InstallPlayerLoopServices();
    InstallCursorServices();
    SplashScreen::SetImageDrawer(&DrawSplashImageThroughDevice);

    if (!PlayerInitEngineGraphics(false))
        return FailStartup("Failed to initialize player\n", 1);

    GetScreenManager().SetResolutionImmediate(PlayerPrefs::GetInt(kScreenWidthPreference, kDefaultScreenWidth),
        PlayerPrefs::GetInt(kScreenHeightPreference, kDefaultScreenHeight), true, 0);
    UpdateStartupSplash();
    InputInit();

    while (RunMainLoopPass(startup))
    {
    }

    PlayerCleanup(true);
    UnloadAllPlugins();
    const bool deviceKept = PresentBlankFrames();
    SplashScreen::SetImageDrawer(nullptr);
    UninstallCursorServices();
    UninstallPlayerLoopServices();
    if (!deviceKept)
        return 0;
    // The mesh formats outlive the device and cache the vertex declarations it made, which go
    // with it.
    GetMeshVertexFormatManager().ReleaseAll();
    DestroyGfxDevice();
    HostSDL::Quit();
    return GetNormalQuitExitCode();
}
} // namespace

int UpdateStartupSplash()
{
    switch (s_SplashState)
    {
    case kSplashNotStarted:
        DrawStartupSplash();
        s_SplashState = kSplashHolding;
        break;
    case kSplashHolding:
        // A player asked to quit ends without loading a scene only to unload it again.
        if (IsQuittingDuringSplash())
            s_SplashState = kSplashDone;
        else if (GetTimeSinceStartup() >= s_SplashStartTime + kSplashHoldSeconds)
        {
            s_SplashState = kSplashDone;
            PlayerLoadFirstScene();
            PlayerInitState();
        }
        break;
    default:
        break;
    }
    return s_SplashState;
}

void ResetStartupSplashForTests()
{
    s_SplashState = kSplashNotStarted;
}

int GameMain(const char* applicationPath, const char* storagePath)
{
    s_GameMainEntryTimestamp = GetTimestamp();
    RuntimeInitialize();
    const int exitCode = RunPlayer(applicationPath, storagePath);
    RuntimeCleanup();
    s_GameMainEntryTimestamp = 0;
    return exitCode;
}

int RunPlayer(const char* applicationPath, const char* storagePath)
{
    const int exitCode = StartAndPlay(applicationPath, storagePath);
    // However the player ended, at start-up or after its frames, no frame runs again: a host still
    // waiting for a screenshot stops waiting.
    SetPlayerClosing(true);
    return exitCode;
}
