#pragma once

#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace RavidoDev
{
enum
{
    kShaderPropertyFlagCount = 6
};
// Attribute words that set a property flag instead of staying an attribute, by bit.
extern const char* const kShaderPropertyFlagNames[kShaderPropertyFlagCount];
// A second spelling per bit; empty where there is none.
extern const char* const kShaderPropertyFlagSynonyms[kShaderPropertyFlagCount];

struct ParserTextureProperty
{
    std::string defaultName;
    TextureDimension dimension = kTexDimAny;
};

// One entry of a shader's Properties block.
struct ParserProperty
{
    enum Type
    {
        kColor = 0,
        kVector = 1,
        kFloat = 2,
        kRange = 3,
        kTexture = 4
    };
    enum Flags
    {
        kHideInInspector = 1 << 0,
        kPerRendererData = 1 << 1,
        kNoScaleOffset = 1 << 2,
        kNormal = 1 << 3,
        kHDR = 1 << 4,
        kGamma = 1 << 5
    };

    std::string name;
    std::string description;
    std::vector<std::string> attributes;
    Type type = kColor;
    uint32_t flags = 0;
    float defaultValue[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    ParserTextureProperty textureDefault;

    // Attributes naming a flag (in any letter case) set it and are left out of the list.
    ParserProperty(const char* propertyName, const char* propertyDescription, Type propertyType,
        const std::vector<std::string>& propertyAttributes);
};

struct ParserProperties
{
    std::vector<ParserProperty> properties;

    typedef std::vector<std::string> Attributes;
    void AddColorProperty(
        const char* name, const char* description, const Attributes& attributes, const Vector4f& value);
    void AddVectorProperty(
        const char* name, const char* description, const Attributes& attributes, const Vector4f& value);
    void AddFloatProperty(const char* name, const char* description, const Attributes& attributes, float value);
    void AddRangeProperty(const char* name, const char* description, const Attributes& attributes, float value,
        float minimum, float maximum);
    void AddTextureProperty(
        const char* name, const char* description, const Attributes& attributes, const ParserTextureProperty& texture);
};
} // namespace RavidoDev
