#include "Runtime/GfxDevice/opengles/DeviceStatesGLES.h"

#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

DeviceStencilStateGLES::DeviceStencilStateGLES(const GfxStencilState& state)
{
    sourceState = state;
    glFuncFront = static_cast<uint16_t>(TranslateGLES::Func(state.stencilFuncFront));
    glPassFront = static_cast<uint16_t>(TranslateGLES::StencilOperation(state.stencilPassOpFront));
    glFailFront = static_cast<uint16_t>(TranslateGLES::StencilOperation(state.stencilFailOpFront));
    glZFailFront = static_cast<uint16_t>(TranslateGLES::StencilOperation(state.stencilZFailOpFront));
    glFuncBack = static_cast<uint16_t>(TranslateGLES::Func(state.stencilFuncBack));
    glPassBack = static_cast<uint16_t>(TranslateGLES::StencilOperation(state.stencilPassOpBack));
    glFailBack = static_cast<uint16_t>(TranslateGLES::StencilOperation(state.stencilFailOpBack));
    glZFailBack = static_cast<uint16_t>(TranslateGLES::StencilOperation(state.stencilZFailOpBack));
}

namespace
{
bool IsMinMax(int op)
{
    return op == 3 || op == 4;
}
bool IsAdvanced(int op)
{
    return op >= 21 && op <= 35;
}
} // namespace

DeviceBlendStateGLES::DeviceBlendStateGLES(const GfxBlendState& state)
{
    sourceState = state;
    glSrcColor = static_cast<uint16_t>(TranslateGLES::BlendFactor(state.srcBlend));
    glDstColor = static_cast<uint16_t>(TranslateGLES::BlendFactor(state.dstBlend));
    glSrcAlpha = static_cast<uint16_t>(TranslateGLES::BlendFactor(state.srcBlendAlpha));
    glDstAlpha = static_cast<uint16_t>(TranslateGLES::BlendFactor(state.dstBlendAlpha));
    glEquationColor = static_cast<uint16_t>(TranslateGLES::BlendEquation(state.blendOp));
    glEquationAlpha = static_cast<uint16_t>(TranslateGLES::BlendEquation(state.blendOpAlpha));
    flags = 0;
    if (IsMinMax(state.blendOp) || IsMinMax(state.blendOpAlpha))
        flags |= kBlendMinMax;
    if (IsAdvanced(state.blendOp) || IsAdvanced(state.blendOpAlpha))
        flags |= kBlendAdvanced;
}
