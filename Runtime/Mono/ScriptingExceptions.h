#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// Raisers report a failure to the script that called an internal call by throwing a managed
// exception. They never return: the runtime unwinds straight into the managed caller, skipping
// the native frames between, so a caller keeps no object with a destructor alive across a raise.
// Use them only inside internal calls. Messages are formatted into 5,120 bytes and cut beyond.
namespace Scripting
{
[[noreturn]] void RaiseManagedException(const char* nameSpace, const char* name, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The engine's own exception class, VeltoEngine.VeltoException of the engine assembly.
[[noreturn]] void RaiseMonoException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseNotImplementedException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void RaiseArgumentNullException(const char* parameterName);
// An object argument that lost its native object: a NullReferenceException with no message.
[[noreturn]] void RaiseNullExceptionObject(MonoObject* object);

// The argument unchanged, or a NullReferenceException "(null)" for null.
template<typename T>
T* RaiseIfNull(T* pointer)
{
    if (pointer == nullptr)
        RaiseNullException("(null)");
    return pointer;
}
} // namespace Scripting
