#include "Runtime/Audio/AudioFilterChain.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioKitErrors.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

namespace
{
template<class Function>
void ForEachFilterComponent(Velto::GameObject& gameObject, Function function)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Velto::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component == nullptr)
            continue;
        if (component->IsDerivedFrom(kClassIDAudioFilter))
            function(static_cast<AudioFilter*>(component), nullptr);
        else if (component->IsDerivedFrom(kClassIDMonoBehaviour))
            function(nullptr, static_cast<MonoBehaviour*>(component));
    }
}
} // namespace

bool GetFilterComponents(Velto::GameObject& gameObject, dynamic_array<FMOD::DSP*>& units, bool create)
{
    ForEachFilterComponent(gameObject,
        [&units, create](AudioFilter* filter, MonoBehaviour* behaviour)
        {
            FMOD::DSP* unit = nullptr;
            if (filter != nullptr)
                unit = create ? filter->GetDSP() : filter->GetExistingDSP();
            else if (behaviour != nullptr)
                unit = create ? behaviour->GetOrCreateDSP() : behaviour->GetDSP();
            if (unit != nullptr)
                units.push_back(unit);
        });
    return !units.empty();
}

void CleanupFilterComponents(Velto::GameObject& gameObject)
{
    ForEachFilterComponent(gameObject,
        [](AudioFilter* filter, MonoBehaviour* behaviour)
        {
            if (filter != nullptr)
                filter->Cleanup();
            else if (behaviour != nullptr)
            {
                if (AudioCustomFilter* script = AudioCustomFilter::FromDSP(behaviour->GetDSP()))
                    script->Cleanup();
            }
        });
}

void RemoveFilterComponentsFromGraph(Velto::GameObject& gameObject)
{
    dynamic_array<FMOD::DSP*> units(kMemAudio);
    GetFilterComponents(gameObject, units, false);
    for (FMOD::DSP* unit : units)
        FMOD_ASSERT(unit->remove());
}

void SetFilterComponentsActive(Velto::GameObject& gameObject, bool active)
{
    ForEachFilterComponent(gameObject,
        [active](AudioFilter* filter, MonoBehaviour*)
        {
            if (filter != nullptr)
                if (FMOD::DSP* unit = filter->GetDSP())
                    FMOD_ASSERT(unit->setActive(active));
        });
}

AudioLowPassFilter* FindLowPassFilter(const Velto::GameObject& gameObject)
{
    return static_cast<AudioLowPassFilter*>(gameObject.QueryComponentImplementation(kClassIDAudioLowPassFilter));
}
