#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"

class AnimationState;
struct AnimatorStateInfo;
struct AnimatorClipInfo;

// One clip event: a script method called by name when the playhead passes its time.
struct AnimationEvent
{
    float time = 0.0f;
    VeltoStr functionName;
    VeltoStr data;
    PPtr<Object> objectReferenceParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
    int messageOptions = 0;
    // Filled only while the event fires.
    AnimationState* stateSender = nullptr;
    AnimatorStateInfo* animatorStateInfo = nullptr;
    AnimatorClipInfo* animatorClipInfo = nullptr;

    static const char* GetTypeString() { return "AnimationEvent"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(functionName, "functionName");
        transfer.Align();
        transfer.Transfer(data, "data");
        transfer.Align();
        transfer.Transfer(objectReferenceParameter, "objectReferenceParameter");
        transfer.Transfer(floatParameter, "floatParameter");
        transfer.Transfer(intParameter, "intParameter");
        transfer.Transfer(messageOptions, "messageOptions");
    }
};

// Events are ordered by time alone.
inline bool operator<(const AnimationEvent& a, const AnimationEvent& b)
{
    return a.time < b.time;
}
