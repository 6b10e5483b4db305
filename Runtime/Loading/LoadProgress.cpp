#include "Runtime/Loading/LoadProgress.h"

#include <algorithm>

LoadProgress::LoadProgress(std::atomic<float>* output, float scale, float total)
    : progressOut(output)
    , progressScale(scale)
    , totalItems(total)
    , processedItems(0.0f)
    , callbacks(kMemSerialization)
{
}

void LoadProgress::AddCallback(Callback function, void* userData)
{
    callbacks.push_back(CallbackData { function, userData });
}

void LoadProgress::BeginProcessItem(int count)
{
    processedItems = std::min(processedItems + static_cast<float>(count), totalItems);
    if (progressOut != nullptr)
        progressOut->store(totalItems == 0.0f ? 1.0f : processedItems * progressScale / totalItems);
}

void LoadProgress::DidReadObject(Object& object)
{
    for (const CallbackData& callback : callbacks)
        callback.function(object, callback.userData);
}
