#pragma once

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

// Sets the material's first pass with the context's keywords and properties and lets the renderer
// draw its first subset with the channels that pass reads.
inline void RenderFirstSubsetWithFirstPass(
    BaseRenderer& renderer, Velto::Material& material, ShaderPassContext& context)
{
    Shader* shader = material.GetShader();
    ASSERT_NE(nullptr, shader);
    RavidoDev::IntShader& runtime = *shader->GetRuntimeShader();
    const ChannelAssigns* channels = material.SetPassFast(
        runtime.GetActiveSubShader().GetPass(0), context, shader, runtime.GetActiveSubShaderIndex());
    ASSERT_NE(nullptr, channels);
    renderer.Render(0, *channels);
}
