#include "Runtime/Shaders/RavidoDev/ParserShaderState.h"

#include "Runtime/GfxDevice/FastPropertyName.h"

namespace RavidoDev
{
namespace
{
ParserFloatValue Literal(float value)
{
    return ParserFloatValue(value, -1);
}

ParserVectorValue LiteralVector(float x, float y, float z, float w)
{
    ParserVectorValue vector;
    vector.x = Literal(x);
    vector.y = Literal(y);
    vector.z = Literal(z);
    vector.w = Literal(w);
    return vector;
}

void SetDefaultStencilOps(ParserShaderState::StencilOps& ops)
{
    ops.pass = ops.fail = ops.zFail = Literal(0.0f);
    ops.comp = Literal(8.0f);
}
} // namespace

void CreateDefaultShaderState(ParserShaderState& state)
{
    state.name.clear();
    state.zTest = Literal(4.0f);
    state.zWrite = Literal(1.0f);
    state.alphaTestFunction = 0;
    state.alphaTestReference = Literal(0.0f);
    state.shininess = Literal(0.0f);
    state.cull = Literal(2.0f);
    state.offsetFactor = Literal(0.0f);
    state.offsetUnits = Literal(0.0f);
    state.lighting = false;
    state.alphaToMask = Literal(0.0f);
    state.srcBlend = Literal(1.0f);
    state.destBlend = Literal(0.0f);
    state.srcBlendAlpha = Literal(1.0f);
    state.destBlendAlpha = Literal(0.0f);
    state.blendOp = Literal(0.0f);
    state.blendOpAlpha = Literal(0.0f);
    state.colorMask = Literal(15.0f);
    // The alpha above one marks a color the text never set.
    state.color = LiteralVector(0.0f, 0.0f, 0.0f, 1.1f);
    state.matDiffuse = state.matAmbient = state.matSpecular = state.matEmission = LiteralVector(0.0f, 0.0f, 0.0f, 1.0f);
    state.separateSpecular = false;
    SetDefaultStencilOps(state.stencil);
    SetDefaultStencilOps(state.stencilFront);
    SetDefaultStencilOps(state.stencilBack);
    state.stencilReadMask = Literal(255.0f);
    state.stencilWriteMask = Literal(255.0f);
    state.stencilRef = Literal(0.0f);
    state.fogStart = Literal(0.0f);
    state.fogStart.SetRef("velto_FogStart");
    state.fogEnd = Literal(0.0f);
    state.fogEnd.SetRef("velto_FogEnd");
    state.fogDensity = Literal(0.0f);
    state.fogDensity.SetRef("velto_FogDensity");
    state.fogColor = ParserVectorValue();
    state.fogColor.ref = GetFastPropertyIndexByName("velto_FogColor");
    state.fogMode = -1;
    state.gpuProgramID = -1;
    state.colorMaterialMode = 0;
    state.channels = ParserBindChannels();
    state.tags.clear();
    state.lod = 0;
}
} // namespace RavidoDev
