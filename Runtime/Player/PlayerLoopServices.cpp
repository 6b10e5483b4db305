#include "Runtime/Player/PlayerLoopServices.h"

#include "Runtime/Player/GUIEventManager.h"

namespace
{
PlayerLoopDevice* s_Device = nullptr;
PlayerLoopSteps* s_Steps = nullptr;
} // namespace

void SetPlayerLoopDevice(PlayerLoopDevice* device)
{
    s_Device = device;
}

PlayerLoopDevice* GetPlayerLoopDevice()
{
    return s_Device;
}

void SetPlayerLoopSteps(PlayerLoopSteps* steps)
{
    s_Steps = steps;
}

PlayerLoopSteps* GetPlayerLoopSteps()
{
    return s_Steps;
}

void PlayerLoopSteps::ClearGUIEvents()
{
    GetGUIEventManager().ClearEvents();
}
