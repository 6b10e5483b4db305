#include "Runtime/Shaders/Procedural/ProceduralPreset.h"

#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
std::string ToStd(const VeltoStr& text)
{
    return std::string(text.c_str(), text.size());
}

// Integer components hold whole numbers as floats; a value no int holds is written as its
// nearest end, so the conversion is always defined.
int TruncatedToInt(float value)
{
    if (std::isnan(value))
        return 0;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<int>(value);
}

// A double beyond the float range becomes the nearest float end rather than an undefined value.
float ToFloat(double value)
{
    if (value > FLT_MAX)
        return FLT_MAX;
    if (value < -FLT_MAX)
        return -FLT_MAX;
    return static_cast<float>(value);
}

std::string ValuesOf(const SubstanceInput& input)
{
    std::string values;
    const int count = input.internalType == 5 ? 0 : GetSubstanceValueComponentCount(input.internalType);
    const bool integer = IsSubstanceIntegerType(input.internalType);
    char number[64];
    for (int i = 0; i < count; ++i)
    {
        if (i > 0)
            values += ",";
        if (integer)
            snprintf(number, sizeof(number), "%d", TruncatedToInt(input.value.scalar[i]));
        else
            snprintf(number, sizeof(number), "%f", static_cast<double>(input.value.scalar[i]));
        values += number;
    }
    return values;
}
} // namespace

std::string ProceduralPreset_getLine(std::string::const_iterator& position, const std::string& text)
{
    std::string line;
    while (position != text.end() && *position != '\n')
        line.push_back(*position++);
    if (position != text.end())
        ++position;
    return line;
}

int ProceduralPreset_parseValues(std::vector<std::string>& values, const std::string& attribute, std::string line)
{
    values.clear();
    const size_t found = line.find(attribute);
    if (found == std::string::npos)
        return 0;
    std::string rest = line.substr(found + attribute.size());
    if (!(rest.size() > 2 && rest[0] == '=' && rest[1] == '"'))
        return 0;
    rest = rest.substr(2);
    std::string token;
    for (char character : rest)
    {
        if (character == '"')
            break;
        if (character == ',')
        {
            values.push_back(token);
            token.clear();
        }
        else
        {
            token.push_back(character);
        }
    }
    if (!token.empty())
        values.push_back(token);
    return static_cast<int>(values.size());
}

std::string ProceduralMaterial::GetPreset() const
{
    const std::string name = GetName();
    std::string text = "<sbspresets formatversion=\"1.0\" count=\"1\">\n";
    text += " <sbspreset pkgurl=\"pkg://" + name + "/" + name
        + "\" description=\"Exported from Velto\" label=\"velto\">\n";
    char number[32];
    for (const SubstanceInput& input : m_ProceduralData.m_Inputs)
    {
        text += " <presetinput identifier=\"" + ToStd(input.name) + "\" uid=\"";
        snprintf(number, sizeof(number), "%u", input.internalIdentifier);
        text += number;
        text += "\" type=\"";
        snprintf(number, sizeof(number), "%d", input.internalType);
        text += number;
        text += "\" value=\"" + ValuesOf(input) + "\"/>\n";
    }
    text += " </sbspreset>\n";
    text += "</sbspresets>\n";
    return text;
}

bool ProceduralMaterial::SetPreset(const std::string& text)
{
    std::string::const_iterator position = text.begin();
    std::string line = ProceduralPreset_getLine(position, text);
    if (line.find("formatversion=\"1.0\"") == std::string::npos)
        return false;
    std::vector<std::string> values;
    while (position != text.end() && line.find("/sbspreset") == std::string::npos)
    {
        line = ProceduralPreset_getLine(position, text);
        if (line.find("presetinput") == std::string::npos)
            continue;
        if (ProceduralPreset_parseValues(values, "identifier", line) != 1)
            continue;
        const std::string name = values[0];
        const SubstanceInput* input = FindSubstanceInput(name);
        if (input == nullptr || name == "$normalformat" || name == "$outputsize")
            continue;
        if (ProceduralPreset_parseValues(values, "type", line) != 1)
            continue;
        const int type = atoi(values[0].c_str());
        if (type != input->internalType || type == 5)
            continue;
        const int count = GetSubstanceValueComponentCount(type);
        if (ProceduralPreset_parseValues(values, "value", line) != count)
            continue;
        // Components past the parsed ones are 0.
        float components[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
        for (int i = 0; i < count && i < 4; ++i)
            components[i] = ToFloat(atof(values[i].c_str()));
        SetSubstanceVector(name, Vector4f(components[0], components[1], components[2], components[3]));
    }
    RebuildTextures();
    return true;
}
