#include "Runtime/Player/PlayerPause.h"

#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Interfaces/IAudio.h"
#include "Runtime/Core/Interfaces/IVRDevice.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/NumberConversion.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/TimeManager.h"

#include <atomic>

namespace
{
// Read by the host's screenshot wait from its own thread.
std::atomic<PlayerPause> s_PlayerPause { kPlayerRunning };

void SendBoolToEveryone(const MessageIdentifier& message, bool value)
{
    MessageData data;
    data.SetData(value, message.parameterClassId);
    Velto::SendMessageToEveryone(message, data);
}

// Games built before focus messages existed never receive them.
bool SendsFocusMessages(const BuildSettings& settings)
{
    static const uint32_t kFirstVersionWithFocus = GetNumericVersion("2.6.1f3");
    return settings.GetNumericVersion() > kFirstVersionWithFocus;
}
} // namespace

void SetPlayerPause(PlayerPause pause, bool sendMessages)
{
    if (pause == s_PlayerPause || (pause == kPlayerPausing && s_PlayerPause == kPlayerPaused)
        || GetBuildSettingsPtr() == nullptr)
        return;
    if (GetVRPlayerPauseState(pause) != pause)
        return;

    SetPausePlayerAudio(pause);
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetPause(pause == kPlayerPaused);
    if (ScreenManager* screen = GetScreenManagerPtr(); screen != nullptr && pause == kPlayerPaused)
    {
        screen->SetCursorInsideWindow(false);
        screen->SetAllowCursorLock(false);
    }
    if (pause == kPlayerRunning)
        ResetInputAfterPause();
    s_PlayerPause = pause;

    if (pause == kPlayerPausing)
        return;
    if (sendMessages)
    {
        GlobalCallbacks::Get().playerPauseChanged.Invoke(pause == kPlayerPaused);
        SendBoolToEveryone(kPlayerPause, pause == kPlayerPaused);
    }
    if (IVRDevice* device = GetIVRDevice())
        device->SetPause(pause == kPlayerPaused);
}

void SetPausePlayerAudio(PlayerPause pause)
{
    if (IAudio* audio = GetIAudio())
        audio->SetApplicationPause(pause != kPlayerRunning);
}

PlayerPause GetPlayerPause()
{
    const PlayerPause pause = s_PlayerPause.load();
    if (pause == kPlayerRunning)
        return pause;
    return static_cast<PlayerPause>(GetVRPlayerPauseState(pause));
}

void SetPlayerFocus(bool focused)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    if (settings == nullptr)
        return;
    if (!focused)
        ResetInput();
    if (SendsFocusMessages(*settings))
        SendBoolToEveryone(kPlayerFocus, focused);
}

void PlayerInitState()
{
    SendBoolToEveryone(kPlayerPause, s_PlayerPause.load() == kPlayerPaused);
    ScreenManager* screen = GetScreenManagerPtr();
    SetPlayerFocus(screen == nullptr || screen->GetIsFocused());
}

bool GetPlayerRunInBackground()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings != nullptr && settings->runInBackground;
}

void SetPlayerRunInBackground(bool run)
{
    IVRDevice* device = GetIVRDevice();
    if (device != nullptr && device->GetForceRunInbackground())
    {
        WarningString("Cannot set Application.runInBackground. runInBackground is always true while Virtual "
                      "Reality is enabled.");
        return;
    }
    PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return;
    settings->runInBackground = run;
    if (run)
        SetPlayerPause(kPlayerRunning, true);
}

void ProcessMouseInWindow()
{
    ScreenManager* screen = GetScreenManagerPtr();
    InputManager* input = GetInputManagerPtr();
    if (screen == nullptr || input == nullptr)
        return;
    const float x = input->GetMousePositionX();
    const float y = input->GetMousePositionY();
    screen->SetCursorInsideWindow(x >= 0.0f && x <= static_cast<float>(screen->GetWidth()) && y >= 0.0f
        && y <= static_cast<float>(screen->GetHeight()));
}

void ResetPlayerPauseForTests()
{
    s_PlayerPause = kPlayerRunning;
}
