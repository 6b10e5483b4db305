#include "Runtime/Mono/ScriptingExceptions.h"

#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace
{
const int kMessageBufferSize = 5120;

void RaiseFromImage(MonoImage* image, const char* nameSpace, const char* name, const char* format, va_list arguments)
{
    // Kept off the stack: the runtime builds the exception (running managed code) beneath this frame,
    // and the guard zones of a 5 KiB stack buffer here were later met by the runtime's own calls
    // under AddressSanitizer.
    std::string message(kMessageBufferSize, '\0');
    const int length = vsnprintf(&message[0], message.size(), format, arguments);
    message.resize(length < 0 ? 0 : std::min<size_t>(static_cast<size_t>(length), message.size() - 1));
    scripting_raise_exception(mono_exception_from_name_msg(image, nameSpace, name, message.c_str()));
}

void RaiseSystemException(const char* name, const char* format, va_list arguments)
{
    RaiseFromImage(mono_get_corlib(), "System", name, format, arguments);
}
} // namespace

namespace Scripting
{
void RaiseManagedException(const char* nameSpace, const char* name, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseFromImage(mono_get_corlib(), nameSpace, name, format, arguments);
    va_end(arguments);
}

void RaiseMonoException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    MonoManager* manager = GetMonoManagerPtr();
    MonoImage* engineImage = manager != nullptr ? manager->GetImage(0) : nullptr;
    if (engineImage == nullptr)
        RaiseFromImage(mono_get_corlib(), "System", "Exception", format, arguments);
    else
        RaiseFromImage(engineImage, "VeltoEngine", "VeltoException", format, arguments);
    va_end(arguments);
}

#define VELTO_SYSTEM_RAISER(function, exceptionName)                                                                   \
    void function(const char* format, ...)                                                                             \
    {                                                                                                                  \
        va_list arguments;                                                                                             \
        va_start(arguments, format);                                                                                   \
        RaiseSystemException(exceptionName, format, arguments);                                                        \
        va_end(arguments);                                                                                             \
    }
VELTO_SYSTEM_RAISER(RaiseOutOfRangeException, "IndexOutOfRangeException")
VELTO_SYSTEM_RAISER(RaiseNullException, "NullReferenceException")
VELTO_SYSTEM_RAISER(RaiseArgumentException, "ArgumentException")
VELTO_SYSTEM_RAISER(RaiseInvalidOperationException, "InvalidOperationException")
VELTO_SYSTEM_RAISER(RaiseNotImplementedException, "NotImplementedException")
#undef VELTO_SYSTEM_RAISER

void RaiseSecurityException(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    RaiseFromImage(mono_get_corlib(), "System.Security", "SecurityException", format, arguments);
    va_end(arguments);
}

void RaiseArgumentNullException(const char* parameterName)
{
    scripting_raise_exception(mono_get_exception_argument_null(parameterName));
}

void RaiseNullExceptionObject(MonoObject*)
{
    scripting_raise_exception(mono_exception_from_name_msg(mono_get_corlib(), "System", "NullReferenceException", ""));
}
} // namespace Scripting
