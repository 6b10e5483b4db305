#pragma once

#include "Runtime/Camera/Batching/BuiltinInstanceParams.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/GfxDevice/TextureTypes.h"

class GfxDevice;

// Collects the per-object built-in values of the next draw: each goes straight into the device's
// value block and into this sheet, which reaches the device as one set of copied properties when
// the next draw flushes it.
class ApplyBuiltinInstanceProperty : public ShaderPropertySheet
{
public:
    ApplyBuiltinInstanceProperty();

    void Init(GfxDevice& device);
    GfxDevice& GetDevice() const { return *m_Device; }

    // Inline for its common use, the set-up of a list that draws nothing, where it only stores.
    void SetVectorParam(BuiltinInstanceVectorParam index, const Vector4f& value)
    {
        m_BuiltinValues->SetVectorParam(index, value);
        if (m_CollectsProperties)
            CollectVectorParam(index, value);
    }
    // A texture of another dimension than the slot declares is still bound, after the error.
    void SetTexEnv(BuiltinInstanceTexEnvParam index, TextureDimension dimension, TextureID texture);
    // Room for count collected values; nothing while values are not collected.
    void ReserveCollectedCount(int count);
    // Hands what was collected to the device, when anything was.
    void Flush()
    {
        if (GetPropertyCount() != 0)
            PerformFlushProperties();
    }
    void PerformFlushProperties();
    // While off, values go to the device's built-in values alone: for set-up ahead of draws that
    // will not come, whose collected properties would never be handed over.
    void SetCollectsProperties(bool collects) { m_CollectsProperties = collects; }

private:
    void CollectVectorParam(BuiltinInstanceVectorParam index, const Vector4f& value);

    GfxDevice* m_Device;
    BuiltinShaderParamValues* m_BuiltinValues;
    bool m_CollectsProperties;
};
