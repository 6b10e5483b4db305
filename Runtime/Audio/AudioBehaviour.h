#pragma once

#include "Runtime/Objects/SceneGraph/Behaviour.h"

// The common base of sources and listeners; it adds nothing stored of its own.
class AudioBehaviour : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioBehaviour, Behaviour)

    AudioBehaviour(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioBehaviour() override;
};

void RegisterClass_AudioBehaviour();
