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

// The factory a class registers unless it brings its own; an abstract class produces nothing.
template<class T>
constexpr Object::FactoryFunction* DefaultFactoryOf()
{
    if constexpr (T::IsAbstract())
        return &ProduceAbstractClass;
    else
        return &ProduceObjectOfClass<T>;
}

// T::RegisterClass() for a class that declares GetClassIDStatic, GetClassStringStatic, IsAbstract,
// IsSealed (constexpr) and its base as Super (DECLARE_OBJECT_CLASS does): registers the base first
// when it is missing, then T.
template<class T>
void RegisterClassWithBase(Object::FactoryFunction* factory = DefaultFactoryOf<T>())
{
    typedef typename T::Super Base;
    if (Object::ClassIDToRTTI(Base::GetClassIDStatic()) == nullptr)
        Base::RegisterClass();
    Object::RegisterClass(T::GetClassIDStatic(), Base::GetClassIDStatic(), T::GetClassStringStatic(),
        static_cast<int>(sizeof(T)), factory, T::IsAbstract(), T::IsSealed());
}

// Defines, in the class's source file, the RegisterClass that DECLARE_OBJECT_CLASS declared, with
// the default factory. A class with a factory of its own calls RegisterClassWithBase itself.
#define IMPLEMENT_OBJECT_CLASS(ClassName)                                                                              \
    void ClassName::RegisterClass()                                                                                    \
    {                                                                                                                  \
        RegisterClassWithBase<ClassName>();                                                                            \
    }
