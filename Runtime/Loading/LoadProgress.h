#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <atomic>

class Object;

// The progress of one load: items processed against items to process, scaled into the
// operation's progress value, and the callbacks told about every object read.
struct LoadProgress
{
    typedef void (*Callback)(Object& object, void* userData);
    struct CallbackData
    {
        Callback function;
        void* userData;
    };

    LoadProgress(std::atomic<float>* output = nullptr, float scale = 0.9f, float total = 0.0f);

    void AddCallback(Callback function, void* userData);
    void BeginProcessItem(int count = 1);
    void DidReadObject(Object& object);

    // Read by the main thread while the loading thread writes it.
    std::atomic<float>* progressOut;
    float progressScale;
    float totalItems;
    float processedItems;
    dynamic_array<CallbackData> callbacks;
};
