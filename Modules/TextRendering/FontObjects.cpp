#include "Modules/TextRendering/FontObjects.h"

#include "Modules/TextRendering/Font.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Shaders/Shader.h"

namespace TextRenderingPrivate
{
namespace
{
Font* s_BuiltinFontForTests = nullptr;
bool s_DynamicFontTexturesOnCPU = false;
} // namespace

bool GetDynamicFontTexturesOnCPU()
{
    return s_DynamicFontTexturesOnCPU;
}

void SetDynamicFontTexturesOnCPU(bool onCPU)
{
    s_DynamicFontTexturesOnCPU = onCPU;
}

void SetBuiltinFontForTests(Font* font)
{
    s_BuiltinFontForTests = font;
}

Font* GetBuiltinFont()
{
    if (s_BuiltinFontForTests != nullptr)
        return s_BuiltinFontForTests;
    return dynamic_pptr_cast<Font>(GetBuiltinResourceManager().GetResource(kClassIDFont, "Arial.ttf"));
}

Shader* GetBuiltinFontShader()
{
    return dynamic_pptr_cast<Shader>(GetBuiltinResourceManager().GetResource(kClassIDShader, "Font.shader"));
}
} // namespace TextRenderingPrivate
