#pragma once

class Shader;
namespace Velto
{
class Material;
}

// The render options passes may require ("REQUIREOPTIONS"), from the current quality level.
int GetCurrentRenderOptions();
// Whether a pass of the material's active subshader is drawn with the current options.
bool CheckShouldRenderPass(int passIndex, Velto::Material& material);
// The subshader an object draws with: the shader's own active one without a replacement;
// with one, the replacement's first subshader whose tag has the object's value (the material's
// override, else the shader's own), or -1 when there is none.
int CalculateSubShaderIndexToUse(Shader* shader, Shader* replacement, int tagId, int tagValue);
// The first subshader of the shader whose tag tagId holds value, or -1.
int GetSubShaderWithTagValue(const Shader& shader, int tagId, int value);
