#pragma once

#include "Runtime/Objects/ObjectModel/ClassIDs.h"

#include <type_traits>

// Declares, first in the body of a class of the class table, the statics the registry reads, all
// taken from the class's row (ClassTable.h), and checks the declaration against that row:
//
//   class Transform : public Component
//   {
//       DECLARE_OBJECT_CLASS(Transform, Component)
//       ...
//
// It gives Super (the declared base), the row's id (GetClassIDStatic, GetClassIDVirtualInternal),
// its name (GetClassStringStatic) and its flags (IsAbstract, IsSealed), and declares RegisterClass,
// which the class's source file defines, normally with IMPLEMENT_OBJECT_CLASS (ClassRegistry.h).
// A class whose row is missing, whose row names another base, whose base is sealed or that does
// not derive from the base it names does not compile. The class name must be the row's name; the
// base may be qualified. Access is public after it.
// clang-format off
#define DECLARE_OBJECT_CLASS(ClassName, BaseName)                                                                      \
public:                                                                                                                \
    typedef BaseName Super;                                                                                            \
    static_assert(ClassTableRowBaseID(kClassID##ClassName) == BaseName::GetClassIDStatic(),                            \
        #ClassName " is declared with base " #BaseName ", but its class-table row names another base");                \
    static_assert(!ClassTableRowHasFlag(BaseName::GetClassIDStatic(), kClassSealed),                                   \
        #ClassName " is declared with base " #BaseName ", which the class table marks sealed");                        \
    ClassIDType GetClassIDVirtualInternal() const override                                                             \
    {                                                                                                                  \
        /* In a member function's body the class is complete, so its bases are known. */                              \
        static_assert(std::is_base_of<BaseName, ClassName>::value,                                                     \
            #ClassName " does not derive from " #BaseName ", the base it declares");                                   \
        return kClassID##ClassName;                                                                                    \
    }                                                                                                                  \
    static constexpr ClassIDType GetClassIDStatic() { return kClassID##ClassName; }                                    \
    static const char* GetClassStringStatic() { return #ClassName; }                                                   \
    static constexpr bool IsAbstract() { return ClassTableRowHasFlag(kClassID##ClassName, kClassAbstract); }           \
    static constexpr bool IsSealed() { return ClassTableRowHasFlag(kClassID##ClassName, kClassSealed); }               \
    static void RegisterClass();
// clang-format on
