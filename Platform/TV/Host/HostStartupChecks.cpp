#include "Platform/TV/Host/HostStartupChecks.h"

#include "Platform/TV/Host/DrevtalFramework.h"
#include "Runtime/Core/Logging/LogAssert.h"

namespace
{
// The host's support staff read these lines by the entry's name and line.
const char* const kEntryName = "Game_Main";
const int kVersionLine = 187;
const int kOldVersionLine = 192;
const int kEventManagerLine = 201;
const int kLastUnusableVersion = 1000;
} // namespace

bool CheckHostForPlayerStartup()
{
    const int version = Get_Drevtal_Platform_Version();
    if (version <= kLastUnusableVersion)
    {
        printf_console("[%s:%d] CAN'T USE MOUSE - VER : (%d) \n", kEntryName, kOldVersionLine, version);
        return false;
    }
    printf_console("[%s:%d] Drevtal PFM Ver : (%d) \n", kEntryName, kVersionLine, version);
    Set_USE_DR_Pfm_VER(kAnnouncedPlatformVersion);

    if (DrevtalEventManager::IDREventManager::DR_GetInstance() == nullptr)
    {
        printf_console("[%s:%d](ERROR) EVENT MANAGER NULL !! \n", kEntryName, kEventManagerLine);
        return false;
    }
    return true;
}
