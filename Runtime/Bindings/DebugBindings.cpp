// Debug and its log handler: script logging, and the developer console of the
// immediate-mode GUI.
#include "VeltoEngineDebugBindings.gen.h"

#include "Runtime/Core/Interfaces/IIMGUI.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Mono/ScriptingStackTrace.h"
#include "Runtime/Player/BuildSettings.h"

namespace
{
const int kScriptLogBit = 0x4000;

int ScriptLogMode(int logType)
{
    switch (logType)
    {
    case 3:
        return 1024 | kScriptLogBit;
    case 2:
        return 512 | kScriptLogBit;
    case 0:
        return 256 | kScriptLogBit;
    case 4:
        return 0x20000 | kScriptLogBit;
    default:
        return 0x200000 | kScriptLogBit;
    }
}
} // namespace

void DebugLogHandler_CUSTOM_Internal_Log(int level, const ICallString& msg, ReadOnlyScriptingObjectOfType<Object> obj)
{
    // A script's line names the script's own place when its assembly carries debug information,
    // and no place otherwise: never the binding that carried it here.
    std::string file;
    int line = 0;
    TryGetCallingScriptLocation(file, line);
    DebugStringToFile(ICallStringToUTF8(msg).c_str(), 0, file.c_str(), line, ScriptLogMode(level), obj.GetInstanceID());
}

void DebugLogHandler_CUSTOM_Internal_LogException(MonoObject* exception, ReadOnlyScriptingObjectOfType<Object> obj)
{
    Scripting::LogException(exception, obj.GetInstanceID(), "");
}

// Lines and breaks belong to the editor; the player draws and stops nothing.
void Debug_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3f&, const Vector3f&, const ColorRGBAf&, float, bool) { }
void Debug_CUSTOM_Break() { }
void Debug_CUSTOM_DebugBreak() { }

void Debug_CUSTOM_ClearDeveloperConsole()
{
    if (IIMGUI* gui = GetIIMGUI())
        gui->ClearDeveloperConsole();
}
bool Debug_Get_Custom_PropDeveloperConsoleVisible()
{
    IIMGUI* gui = GetIIMGUI();
    return gui != nullptr && gui->IsDeveloperConsoleVisible();
}
void Debug_Set_Custom_PropDeveloperConsoleVisible(bool value)
{
    if (IIMGUI* gui = GetIIMGUI())
        gui->SetDeveloperConsoleVisible(value);
}
void Debug_CUSTOM_OpenConsoleFile()
{
    ErrorString("Opening Console File is not supported on this platform.");
}
