#include "Runtime/Core/Callbacks/CallbackArray.h"

#include "Runtime/Core/Logging/LogAssert.h"

void ReportCallbackRegistrationFailed()
{
    DebugStringToFile(
        "Callback registration failed. Increase kMaxCallback.", 0, "", 25, kLogModeScriptingError, 0, 0, nullptr);
}
