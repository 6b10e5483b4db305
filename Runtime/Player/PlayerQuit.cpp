#include "Runtime/Player/PlayerQuit.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Player/InputManager.h"

#include <atomic>
#include <mutex>

namespace
{
std::atomic<bool> s_AlreadyClosing { false };
std::atomic<bool> s_HomeHubKeyPushed { false };
const int kHomeHubExitCode = 100;
// Held while a host thread uses the input manager and while the clean-up empties a slot.
std::mutex s_HostManagerAccess;
} // namespace

void RequestPlayerQuit()
{
    std::lock_guard<std::mutex> lock(s_HostManagerAccess);
    if (InputManager* input = GetInputManagerPtr())
        input->QuitApplication();
    else
        s_AlreadyClosing.store(true, std::memory_order_release);
}

bool IsInputManagerQuitting()
{
    std::lock_guard<std::mutex> lock(s_HostManagerAccess);
    const InputManager* input = GetInputManagerPtr();
    return input != nullptr && input->GetShouldQuit();
}

void ClearManagerSlotForHostThreads(int slot)
{
    std::lock_guard<std::mutex> lock(s_HostManagerAccess);
    SetManagerPtrInContext(slot, nullptr);
}

bool IsPlayerClosing()
{
    return s_AlreadyClosing.load(std::memory_order_acquire);
}

void SetPlayerClosing(bool closing)
{
    s_AlreadyClosing.store(closing, std::memory_order_release);
}

void SetHomeHubKeyPushed(bool pushed)
{
    s_HomeHubKeyPushed.store(pushed, std::memory_order_release);
}

bool IsHomeHubKeyPushed()
{
    return s_HomeHubKeyPushed.load(std::memory_order_acquire);
}

int GetNormalQuitExitCode()
{
    return IsHomeHubKeyPushed() ? kHomeHubExitCode : 0;
}

VELTO_EXPORT_C void Quit()
{
    RequestPlayerQuit();
}
