#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <cstddef>
#include <cstdint>

// A random 128-bit identifier. It names things; it is never a secret.
struct VeltoGUID
{
    uint32_t data[4];

    VeltoGUID()
        : data { 0, 0, 0, 0 }
    {
    }
    VeltoGUID(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
        : data { a, b, c, d }
    {
    }

    // Fills the GUID with random bits marked as a version-4 random GUID.
    void Init();

    bool IsValid() const { return (data[0] | data[1] | data[2] | data[3]) != 0; }

    bool operator==(const VeltoGUID& other) const
    {
        return data[0] == other.data[0] && data[1] == other.data[1] && data[2] == other.data[2]
            && data[3] == other.data[3];
    }
    bool operator!=(const VeltoGUID& other) const { return !(*this == other); }
    // Word order; the order of the text forms is CompareGUIDStringLess.
    bool operator<(const VeltoGUID& other) const;
};

enum
{
    kGUIDStringLength = 32
};

// Each word as its eight hex digits lowest nibble first. Writes no terminator.
void GUIDToString(const VeltoGUID& guid, char out[kGUIDStringLength]);
VeltoStr GUIDToString(const VeltoGUID& guid);
// The 32 characters split 8-4-4-4-12 and joined with '-'.
VeltoStr GUIDToStringWithHyphens(const VeltoGUID& guid);

// The exact inverse of GUIDToString; any other length or a non-hex character gives the empty GUID.
VeltoGUID StringToGUID(const char* text, size_t length);
VeltoGUID StringToGUID(const VeltoStr& text);

// True when the text form of a sorts before that of b.
bool CompareGUIDStringLess(const VeltoGUID& a, const VeltoGUID& b);
