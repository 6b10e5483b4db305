#include "Runtime/Player/PlayerLoadSceneHooks.h"

#include "Runtime/Loading/LoadSceneHooks.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/WorldCleanup.h"

namespace
{
// Scene time starts again at every load.
void NotifyTimeManagerOfLoadedScene()
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->DidFinishLoadingScene();
}
} // namespace

void InstallPlayerLoadSceneHooks()
{
    LoadSceneHooks& hooks = GetLoadSceneHooks();
    hooks.unloadGameScene = &UnloadGameScene;
    hooks.cleanupAfterLoad = &CleanupAfterLoad;
    hooks.resetInput = &ResetInput;
    hooks.didFinishLoadingScene = &NotifyTimeManagerOfLoadedScene;
}
