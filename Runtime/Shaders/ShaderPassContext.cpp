#include "Runtime/Shaders/ShaderPassContext.h"

RuntimeStatic<ShaderPassContext> g_SharedPassContext(
    kMemShader, RuntimeStatic<ShaderPassContext>::kInitializeOnRuntimeInitialize);

ShaderPassContext& GetSharedPassContext()
{
    return *g_SharedPassContext.EnsureInitialized();
}
