#pragma once

#include "Runtime/Objects/ObjectModel/Object.h"

// Owner of the class registry's storage and of the id map. Both live from the start-up
// registry's first pass (order 0) to its clean-up; registering before that creates them early.
namespace BaseObjectManager
{
void StaticInitialize(void* userData);
// Also frees the id map (Object::StaticDestroy).
void StaticDestroy(void* userData);
} // namespace BaseObjectManager

// Passed to the modules' class-registration callbacks; nothing reads it.
class ClassRegistrationContext
{
};

// Factories the registration helper below hands to the registry.
template<class T>
Object* ProduceObjectOfClass(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return VELTO_NEW(T, label)(label, mode);
}

inline Object* ProduceAbstractClass(MemLabelIdentifier, ObjectCreationMode)
{
    return nullptr;
}

// T::RegisterClass() for a class that declares GetClassIDStatic, GetClassStringStatic, IsAbstract,
// IsSealed (constexpr) and its base as Super: registers the base first when it is missing, then T.
template<class T>
void RegisterClassWithBase()
{
    typedef typename T::Super Base;
    if (Object::ClassIDToRTTI(Base::GetClassIDStatic()) == nullptr)
        Base::RegisterClass();
    Object::FactoryFunction* factory = &ProduceAbstractClass;
    if constexpr (!T::IsAbstract())
        factory = &ProduceObjectOfClass<T>;
    Object::RegisterClass(T::GetClassIDStatic(), Base::GetClassIDStatic(), T::GetClassStringStatic(),
        static_cast<int>(sizeof(T)), factory, T::IsAbstract(), T::IsSealed());
}
