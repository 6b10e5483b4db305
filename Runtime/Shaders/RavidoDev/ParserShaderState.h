#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Shaders/RavidoDev/ParserValues.h"

#include <cstdint>
#include <map>

namespace RavidoDev
{
// Ordered tag id to value id, both from the shader tag registry.
typedef std::map<int, int> ParserTagMap;

// The render state of the innermost open block while a shader text is parsed. Commands write into
// the state on top of the parser-state stack; blocks push a copy when they open, so what a command
// sets holds for its block and the blocks nested after it.
struct ParserShaderState
{
    struct StencilOps
    {
        ParserFloatValue pass, fail, zFail, comp;
    };

    VeltoStr name;
    ParserFloatValue zTest, zWrite;
    int32_t alphaTestFunction = 0;
    ParserFloatValue alphaTestReference, shininess, cull, offsetFactor, offsetUnits;
    bool lighting = false;
    ParserFloatValue alphaToMask;
    ParserFloatValue srcBlend, destBlend, srcBlendAlpha, destBlendAlpha, blendOp, blendOpAlpha;
    ParserFloatValue colorMask;
    ParserVectorValue color, matDiffuse, matAmbient, matSpecular, matEmission;
    bool separateSpecular = false;
    StencilOps stencil, stencilFront, stencilBack;
    ParserFloatValue stencilReadMask, stencilWriteMask, stencilRef;
    ParserFloatValue fogStart, fogEnd, fogDensity;
    ParserVectorValue fogColor;
    int32_t fogMode = 0;
    int32_t gpuProgramID = 0;
    int32_t colorMaterialMode = 0;
    ParserBindChannels channels;
    ParserTagMap tags;
    int32_t lod = 0;
};

// The state every parse starts from: depth test less-or-equal with writes, back faces culled,
// opaque blending of all four channels, stencil always-keep, fog from the global fog values.
void CreateDefaultShaderState(ParserShaderState& state);
} // namespace RavidoDev
