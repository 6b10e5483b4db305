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
    // A name built while static objects are still being constructed waits for the registry's
    // start-up (index -1 until then), so such an object must live for the whole run.
    explicit FastPropertyName(const char* name) { Init(name); }

    void Init(const char* name);
    // The registered name whose 28-bit hash is hash (the one sorting last when several share
    // it), else -1.
    void InitBy28BitHash(uint32_t hash);
    // The text of the name; "<noninit>" for no name or an index the registry never handed out.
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

// The low 28 bits of the text's CRC-32: how animation data names a material property.
uint32_t GenerateFastPropertyName28BitHash(const char* text);
// The index of a name, registering it when new; never -1 for a text.
int GetFastPropertyIndexByName(const char* text);

// Start-up and shut-down of the name registry, run by the runtime start-up registry at order 0.
// A name interned after the memory manager has started but before the start-up pass starts the
// registry itself, so code running early in main needs no ordering of its own.
namespace CommonPropertyNames
{
void StaticInitialize(void*);
void StaticCleanup(void*);
} // namespace CommonPropertyNames
} // namespace RavidoDev
