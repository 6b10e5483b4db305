#pragma once

// What a scene load's integration asks of the player layer above: unloading the previous scene's
// objects, the clean-up after a load, the input reset and the time manager's notice. The player
// installs them; each left unset does nothing.
struct LoadSceneHooks
{
    void (*unloadGameScene)() = nullptr;
    void (*cleanupAfterLoad)() = nullptr;
    void (*resetInput)() = nullptr;
    void (*didFinishLoadingScene)() = nullptr;
};

LoadSceneHooks& GetLoadSceneHooks();
