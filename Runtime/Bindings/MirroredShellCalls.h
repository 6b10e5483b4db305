#pragma once

#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"

// The making and freeing of the native value a managed shell owns through its first field.
template<class N>
N* InitMirroredShell(const ScriptingObjectWithIntPtrField<N>& self)
{
    if (self.GetPtr() == nullptr)
        self.SetPtr(VELTO_NEW(N, kMemMono)());
    return self.GetPtr();
}

// The field is cleared before the value is freed, so a later call finds nothing to use or free.
template<class N>
void CleanupMirroredShell(const ScriptingObjectWithIntPtrField<N>& self)
{
    N* value = self.GetPtr();
    self.SetPtr(nullptr);
    VELTO_DELETE(value, kMemMono);
}
