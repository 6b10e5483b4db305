#include "Runtime/Mono/MirroredNativeClasses.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/InternalCallRegistration.h"

namespace
{
// The managed shells keep the native value's address in their first field.
void SetNativePointer(MonoObject* object, void* value)
{
    memcpy(reinterpret_cast<char*>(object) + ScriptingObjectHeaderSize(), &value, sizeof(value));
}

template<class N>
void InitShell(MonoObject* self)
{
    if (GetMirroredNativePointer(self) == nullptr)
        SetNativePointer(self, VELTO_NEW(N, kMemMono)());
}

template<class N>
void CleanupShell(MonoObject* self)
{
    N* value = static_cast<N*>(GetMirroredNativePointer(self));
    SetNativePointer(self, nullptr);
    VELTO_DELETE(value, kMemMono);
}

const char* const kMathNames[] = { "VeltoEngine.AnimationCurve::Init", "VeltoEngine.AnimationCurve::Cleanup",
    "VeltoEngine.RectOffset::Init", "VeltoEngine.RectOffset::Cleanup", nullptr };
const void* const kMathFunctions[] = { reinterpret_cast<const void*>(&InitShell<AnimationCurve>),
    reinterpret_cast<const void*>(&CleanupShell<AnimationCurve>), reinterpret_cast<const void*>(&InitShell<RectOffset>),
    reinterpret_cast<const void*>(&CleanupShell<RectOffset>) };

const char* const kGradientNames[] = { "VeltoEngine.Gradient::Init", "VeltoEngine.Gradient::Cleanup", nullptr };
const void* const kGradientFunctions[] = { reinterpret_cast<const void*>(&InitShell<GradientNEW>),
    reinterpret_cast<const void*>(&CleanupShell<GradientNEW>) };
} // namespace

void* GetMirroredNativePointer(MonoObject* object)
{
    if (object == nullptr)
        return nullptr;
    void* value;
    memcpy(&value, reinterpret_cast<char*>(object) + ScriptingObjectHeaderSize(), sizeof(value));
    return value;
}

MonoObject* CreateMirroredObject(MonoClass* klass)
{
    MonoObject* object = ScriptingInstantiateObject(klass);
    if (object != nullptr)
        RuntimeObjectInitLogException(object);
    return object;
}

void ExportMathBindings()
{
    RegisterInternalCallTable(kMathNames, kMathFunctions);
}

void ExportGradientBindings()
{
    RegisterInternalCallTable(kGradientNames, kGradientFunctions);
}
