#include "Runtime/Shaders/RavidoDev/ParserProperties.h"

#include "Runtime/Core/Strings/StringUtilities.h"

namespace RavidoDev
{
const char* const kShaderPropertyFlagNames[kShaderPropertyFlagCount]
    = { "HideInInspector", "PerRendererData", "NoScaleOffset", "Normal", "HDR", "Gamma" };
const char* const kShaderPropertyFlagSynonyms[kShaderPropertyFlagCount] = { "", "", "", "", "", "sRGB" };

namespace
{
// The flag bit an attribute word stands for, or 0.
uint32_t FlagOfAttribute(const std::string& attribute)
{
    for (int bit = 0; bit < kShaderPropertyFlagCount; ++bit)
    {
        if (StrICmp(attribute.c_str(), kShaderPropertyFlagNames[bit]) == 0
            || (kShaderPropertyFlagSynonyms[bit][0] != '\0'
                && StrICmp(attribute.c_str(), kShaderPropertyFlagSynonyms[bit]) == 0))
            return 1u << bit;
    }
    return 0;
}

void SetVector(float* target, const Vector4f& value)
{
    target[0] = value.x;
    target[1] = value.y;
    target[2] = value.z;
    target[3] = value.w;
}
} // namespace

ParserProperty::ParserProperty(const char* propertyName, const char* propertyDescription, Type propertyType,
    const std::vector<std::string>& propertyAttributes)
    : name(propertyName)
    , description(propertyDescription)
    , type(propertyType)
{
    for (const std::string& attribute : propertyAttributes)
    {
        const uint32_t flag = FlagOfAttribute(attribute);
        if (flag != 0)
            flags |= flag;
        else
            attributes.push_back(attribute);
    }
}

void ParserProperties::AddColorProperty(
    const char* name, const char* description, const Attributes& attributes, const Vector4f& value)
{
    properties.emplace_back(name, description, ParserProperty::kColor, attributes);
    SetVector(properties.back().defaultValue, value);
}

void ParserProperties::AddVectorProperty(
    const char* name, const char* description, const Attributes& attributes, const Vector4f& value)
{
    properties.emplace_back(name, description, ParserProperty::kVector, attributes);
    SetVector(properties.back().defaultValue, value);
}

void ParserProperties::AddFloatProperty(
    const char* name, const char* description, const Attributes& attributes, float value)
{
    properties.emplace_back(name, description, ParserProperty::kFloat, attributes);
    properties.back().defaultValue[0] = value;
}

void ParserProperties::AddRangeProperty(
    const char* name, const char* description, const Attributes& attributes, float value, float minimum, float maximum)
{
    properties.emplace_back(name, description, ParserProperty::kRange, attributes);
    float* values = properties.back().defaultValue;
    values[0] = value;
    values[1] = minimum;
    values[2] = maximum;
}

void ParserProperties::AddTextureProperty(
    const char* name, const char* description, const Attributes& attributes, const ParserTextureProperty& texture)
{
    properties.emplace_back(name, description, ParserProperty::kTexture, attributes);
    properties.back().textureDefault = texture;
}
} // namespace RavidoDev
