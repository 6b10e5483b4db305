#include "Runtime/Camera/Batching/PassSelection.h"

#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/Shader.h"

int GetCurrentRenderOptions()
{
    QualitySettings* quality = GetQualitySettingsPtr();
    if (quality == nullptr || quality->GetQualitySettingsCount() == 0)
        return 0;
    return quality->GetCurrent().softVegetation ? RavidoDev::kPassRequiresSoftVegetation : 0;
}

bool CheckShouldRenderPass(int passIndex, Velto::Material& material)
{
    Shader* shader = material.GetShader();
    RavidoDev::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr || runtime->GetSubShaderCount() == 0)
        return false;
    const RavidoDev::SubShader& subShader = runtime->GetActiveSubShader();
    if (passIndex < 0 || passIndex >= subShader.GetPassCount())
        return false;
    const int required = subShader.GetPass(passIndex)->GetRequiredRenderOptions();
    return (GetCurrentRenderOptions() & required) == required;
}

int GetSubShaderWithTagValue(const Shader& shader, int tagId, int value)
{
    const RavidoDev::IntShader* runtime = shader.GetRuntimeShader();
    if (runtime == nullptr)
        return -1;
    for (int index = 0; index < runtime->GetSubShaderCount(); ++index)
    {
        const RavidoDev::SubShader::TagMap& tags = runtime->GetSubShader(index).GetTags();
        RavidoDev::SubShader::TagMap::const_iterator found = tags.find(tagId);
        if (found != tags.end() && found->second == value)
            return index;
    }
    return -1;
}

int CalculateSubShaderIndexToUse(Shader* shader, Shader* replacement, int tagId, int tagValue)
{
    if (replacement == nullptr)
        return shader != nullptr ? shader->GetActiveSubShaderIndex() : 0;
    if (tagId < 0)
        return 0;
    if (tagValue < 0)
    {
        const RavidoDev::IntShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
        tagValue = runtime != nullptr ? runtime->GetTag(tagId, true) : -1;
        if (tagValue < 0)
            return -1;
    }
    return GetSubShaderWithTagValue(*replacement, tagId, tagValue);
}
