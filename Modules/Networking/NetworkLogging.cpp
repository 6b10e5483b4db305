#include "Modules/Networking/NetworkLogging.h"

#include "Modules/Networking/NetworkManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

#include <cstdarg>

namespace
{
int CurrentDebugLevel()
{
    const NetworkManager* manager = GetNetworkManagerPtr();
    return manager != nullptr ? manager->GetDebugLevel() : 0;
}

void WriteNetworkLine(int mode, const Object* context, const char* format, va_list arguments)
{
    const VeltoStr text = VFormat(format, arguments);
    DebugStringToFile(text.c_str(), 0, __FILE__, __LINE__, mode, context != nullptr ? context->GetInstanceID() : 0);
}
} // namespace

void NetworkError(const Object* context, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    WriteNetworkLine(kLogModeError, context, format, arguments);
    va_end(arguments);
}

void NetworkWarning(const Object* context, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    WriteNetworkLine(kLogModeError, context, format, arguments);
    va_end(arguments);
}

void NetworkInfo(const Object* context, const char* format, ...)
{
    if (CurrentDebugLevel() < 1)
        return;
    va_list arguments;
    va_start(arguments, format);
    WriteNetworkLine(kLogModeLog, context, format, arguments);
    va_end(arguments);
}

void NetworkLog(const Object* context, const char* format, ...)
{
    if (CurrentDebugLevel() < 2)
        return;
    va_list arguments;
    va_start(arguments, format);
    WriteNetworkLine(kLogModeLog, context, format, arguments);
    va_end(arguments);
}
