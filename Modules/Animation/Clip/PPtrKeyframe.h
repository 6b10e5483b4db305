#pragma once

#include "Runtime/Objects/ObjectModel/PPtr.h"

class Object;

// One key of an object-reference curve: the object it switches to at its time.
struct PPtrKeyframe
{
    float time = 0.0f;
    PPtr<Object> value;

    static const char* GetTypeString() { return "PPtrKeyframe"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
    }
};
