// The shared library the host loads. The whole engine is linked in and the version script
// (VeltoPlayer.map) picks what leaves it.
#include "Platform/TV/Player/GameMain.h"
#include "Runtime/Core/ExportMacros.h"

// The host's one entry: blocks on the host's thread until the game ends and returns its exit code.
VELTO_EXPORT_C int Game_Main(const char* applicationPath, const char* storagePath)
{
    return GameMain(applicationPath, storagePath);
}
