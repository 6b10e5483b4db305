#pragma once

#include "Platform/AudioKit/KitTypes.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

namespace FMOD
{
class DSP;
}

// A component that puts one of the kit's effect units into the signal path of the source or the
// listener on its game object. The filter only owns and feeds its unit: the source and the
// listener gather the units of their game object's filters in component order and chain them.
// Its settings reach the unit as numbered parameters whenever Update runs.
class AudioFilter : public Behaviour
{
    DECLARE_OBJECT_CLASS(AudioFilter, Behaviour)

    AudioFilter(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioFilter() override;

    // No unit is made for this type.
    static constexpr FMOD_DSP_TYPE kNoUnit = 0x10000;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    // Pushes every setting to the unit; script setters call it after storing a value.
    void Update() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Makes the unit, bypassed while the component is disabled; silent on failure.
    void Init();
    // The unit, made on first use; null with audio disabled or when the kit refused it.
    FMOD::DSP* GetDSP();
    FMOD::DSP* GetExistingDSP() const { return m_DSP; }
    void Cleanup();

protected:
    void SetDSPType(FMOD_DSP_TYPE type) { m_Type = type; }
    void SetParameter(int index, float value);
    // The concrete filter's settings, in its parameter indices.
    virtual void PushParameters() { }

private:
    FMOD_DSP_TYPE m_Type;
    FMOD::DSP* m_DSP;
};

void RegisterClass_AudioFilter();
