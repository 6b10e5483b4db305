#include "Runtime/Shaders/RavidoDev/ParserValues.h"

#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/ShaderErrors.h"

namespace RavidoDev
{
void ParserFloatValue::SetRef(const char* propertyName)
{
    ref = GetFastPropertyIndexByName(propertyName);
}

ParserBindChannels::ParserBindChannels()
{
    for (ShaderChannel& channel : components)
        channel = kShaderChannelNone;
}

bool ParserBindChannels::Bind(ShaderChannel channel, VertexComponent component, bool check, ShaderErrors* errors)
{
    if (check && !CheckChannelBinding(channel, component, errors))
        return false;
    if (component >= 0 && component < kVertexCompCount)
    {
        components[component] = channel;
        componentMask |= 1u << component;
    }
    const int channelIndex = static_cast<int>(channel);
    if (channelIndex >= 0 && channelIndex < 32)
        channelMask |= 1u << channelIndex;
    return true;
}

void ParserBindChannels::MergeWith(const ParserBindChannels& other)
{
    for (int component = 0; component < kVertexCompCount; ++component)
    {
        if (other.componentMask & (1u << component))
            Bind(other.components[component], static_cast<VertexComponent>(component), false, nullptr);
    }
}

bool ParserBindChannels::CheckChannelBinding(ShaderChannel channel, VertexComponent component, ShaderErrors* errors)
{
    const bool isTexCoordComponent = component >= kVertexCompTexCoord && component <= 11;
    const bool accepted = component == kVertexCompNone || component >= kVertexCompAttrib0
        || (channel == kShaderChannelVertex && component == kVertexCompVertex)
        || (channel == kShaderChannelNormal && component == kVertexCompNormal)
        || (channel == kShaderChannelColor && component == kVertexCompColor)
        || (((channel >= kShaderChannelTexCoord0 && channel <= kShaderChannelTexCoord3)
                || channel == kShaderChannelTangent)
            && isTexCoordComponent);
    if (!accepted && errors != nullptr)
        errors->AddShaderError(Format("Invalid channel binding (%d to %d)", channel, component), 0, false);
    return accepted;
}
} // namespace RavidoDev
