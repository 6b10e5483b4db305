// The graphics settings' built-in deferred shaders: a mode and a custom shader per shader type
// (1 the deferred reflections, 2 the legacy deferred lighting, any other the deferred shading).
#include "RenderingClassesBindings.gen.h"

#include "Runtime/Camera/GraphicsSettings.h"

void GraphicsSettings_CUSTOM_SetShaderMode(int type, int mode)
{
    GetGraphicsSettings().GetBuiltinShaderSettings(type).m_Mode = mode;
}

int GraphicsSettings_CUSTOM_GetShaderMode(int type)
{
    return GetGraphicsSettings().GetBuiltinShaderSettings(type).m_Mode;
}

// A null or destroyed shader, or an object that is no shader, stores none.
void GraphicsSettings_CUSTOM_SetCustomShader(int type, ReadOnlyScriptingObjectOfType<Object> shader)
{
    GetGraphicsSettings().GetBuiltinShaderSettings(type).m_Shader
        = PPtr<Shader>(dynamic_cast<Shader*>(shader.GetPtr()));
}

MonoObject* GraphicsSettings_CUSTOM_GetCustomShader(int type)
{
    Shader* shader = GetGraphicsSettings().GetBuiltinShaderSettings(type).m_Shader;
    return Scripting::ScriptingWrapperFor(shader);
}
