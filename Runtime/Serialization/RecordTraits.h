#pragma once

#include "Runtime/Serialization/SerializeTraits.h"

#include <cstddef>

// Declares the serialize traits of a plain record stored under a type name; the record's
// Transfer is defined beside its other stored forms.
#define VELTO_DECLARE_RECORD_TRAITS(Type, TypeName)                                                                    \
    template<>                                                                                                         \
    struct SerializeTraits<Type>                                                                                       \
    {                                                                                                                  \
        typedef Type value_type;                                                                                       \
        static const char* GetTypeString(const void*) { return TypeName; }                                             \
        static bool IsBasicType() { return false; }                                                                    \
        static bool IsContainer() { return false; }                                                                    \
        static size_t MinimumStreamSize() { return 0; }                                                                \
        template<typename TransferFunction>                                                                            \
        static void Transfer(Type& data, TransferFunction& transfer);                                                  \
    };
