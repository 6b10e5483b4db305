#include "Runtime/Audio/AudioBehaviour.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"

IMPLEMENT_OBJECT_CLASS(AudioBehaviour)

AudioBehaviour::AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
    : Behaviour(label, mode)
{
}

AudioBehaviour::~AudioBehaviour() = default;

void RegisterClass_AudioBehaviour()
{
    Object::RegisterInitializeClassCallback(
        kClassIDAudioBehaviour, &AudioBehaviour::RegisterClass, nullptr, nullptr, nullptr);
}
