#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class ShaderErrors;

namespace RavidoDev
{
// A render-state value as the shader text wrote it: a literal, or the float property it names
// (ref is then the property's name index and the value stays as it was).
struct ParserFloatValue
{
    float val = 0.0f;
    int32_t ref = -1;

    ParserFloatValue() = default;
    ParserFloatValue(float value, int32_t reference)
        : val(value)
        , ref(reference)
    {
    }
    void SetRef(const char* propertyName);
};

// Four components, each possibly a float property, or one vector property as a whole.
struct ParserVectorValue
{
    ParserFloatValue x, y, z, w;
    int32_t ref = -1;
};

// Which mesh channel feeds each of the program's vertex inputs.
struct ParserBindChannels
{
    ShaderChannel components[kVertexCompCount];
    uint32_t componentMask = 0;
    uint32_t channelMask = 0;

    ParserBindChannels();
    // With check set, a pair CheckChannelBinding refuses changes nothing and answers false.
    bool Bind(ShaderChannel channel, VertexComponent component, bool check, ShaderErrors* errors);
    void MergeWith(const ParserBindChannels& other);
    static bool CheckChannelBinding(ShaderChannel channel, VertexComponent component, ShaderErrors* errors);
};
} // namespace RavidoDev
