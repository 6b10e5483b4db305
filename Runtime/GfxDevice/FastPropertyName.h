#pragma once

#include <cstdint>

namespace RavidoDev
{
// An interned shader property name. Built-in names carry their kind in the top two bits and
// their table index in the lower 30 (vectors 0x40000000, matrices 0x80000000, texture
// environments 0xC0000000); every other name gets the next sequential number. -1 is no name.
struct FastPropertyName
{
    enum
    {
        kBuiltinVectorBit = 0x40000000,
        kBuiltinMatrixBit = 0x80000000u,
        kBuiltinTexEnvBits = 0xC0000000u,
        kBuiltinKindMask = 0xC0000000u,
        kBuiltinIndexMask = 0x3FFFFFFF
    };

    int32_t index = -1;

    FastPropertyName() = default;
    explicit FastPropertyName(const char* name) { Init(name); }

    void Init(const char* name);
    // The text of the name; "" for no name.
    const char* GetName() const;

    bool IsValid() const { return index != -1; }
    bool IsBuiltin() const { return index != -1 && (static_cast<uint32_t>(index) & kBuiltinKindMask) != 0; }
    bool IsBuiltinVector() const
    {
        return IsValid() && (static_cast<uint32_t>(index) & kBuiltinKindMask) == kBuiltinVectorBit;
    }
    bool IsBuiltinMatrix() const
    {
        return IsValid() && (static_cast<uint32_t>(index) & kBuiltinKindMask) == kBuiltinMatrixBit;
    }
    bool IsBuiltinTexEnv() const
    {
        return IsValid() && (static_cast<uint32_t>(index) & kBuiltinKindMask) == kBuiltinTexEnvBits;
    }
    int BuiltinIndex() const { return index & kBuiltinIndexMask; }

    bool operator==(const FastPropertyName& other) const { return index == other.index; }
    bool operator!=(const FastPropertyName& other) const { return index != other.index; }
    bool operator<(const FastPropertyName& other) const { return index < other.index; }
};
} // namespace RavidoDev
