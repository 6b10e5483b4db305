#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// Raisers report a failure to the script that called an internal call with a managed exception.
// They set it pending and return: the caller then returns a neutral value (0, false, null) at
// once, its destructors and lock releases run, and the runtime throws the exception into the
// managed caller when the internal call returns. Only the first exception of a call arrives.
// Use them only inside internal calls. Messages are formatted into 5,120 bytes and cut beyond.
namespace Scripting
{
void RaiseManagedException(const char* nameSpace, const char* name, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// The engine's own exception class, VeltoEngine.VeltoException of the engine assembly.
void RaiseMonoException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseOutOfRangeException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseNullException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseArgumentException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseInvalidOperationException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseNotImplementedException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseSecurityException(const char* format, ...) __attribute__((format(printf, 1, 2)));
void RaiseArgumentNullException(const char* parameterName);
// An object argument that lost its native object: a NullReferenceException with no message.
void RaiseNullExceptionObject(MonoObject* object);

// The argument unchanged, or null with a NullReferenceException "(null)" pending.
template<typename T>
T* RaiseIfNull(T* pointer)
{
    if (pointer == nullptr)
        RaiseNullException("(null)");
    return pointer;
}
} // namespace Scripting
