#pragma once

#include <cstdint>

// A managed string handed to an internal call: its UTF-16 units and length, borrowed in place.
// The scripting bridge fills it from the managed string; a null managed string has no units.
struct ICallString
{
    const uint16_t* units;
    int length;
    // The managed string itself (opaque here), for calls that hand it on unchanged.
    void* managedString = nullptr;

    ICallString()
        : units(nullptr)
        , length(0)
    {
    }
    ICallString(const uint16_t* inUnits, int inLength)
        : units(inUnits)
        , length(inLength)
    {
    }

    bool IsNull() const { return units == nullptr; }
    int Length() const { return length; }
    const uint16_t* GetUTF16() const { return units; }
};
