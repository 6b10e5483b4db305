#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

class RenderTexture;
class Texture;

// Which of the two cube textures of a convolution a step reads or draws into.
enum CubemapConvolutionTexture
{
    kCubemapConvolutionResult = 0,
    kCubemapConvolutionScratch = 1
};

enum CubemapConvolutionPass
{
    kCubemapConvolutionCopy = 0,
    kCubemapConvolutionBlur = 1
};

// One level drawn for every face of the mask: the pass reads the source at its level (fractional
// when the final pass resamples the blurred chain) and draws into the target's level.
struct CubemapConvolutionStep
{
    int pass;
    int source;
    float sourceLevel;
    int target;
    int targetLevel;
};

// The draws of one convolution call, in order. Before step resampleFrom (-1: none) the scratch
// texture turns trilinear; result is what the call answers once drawn (0 or 1).
struct CubemapConvolutionPlan
{
    dynamic_array<CubemapConvolutionStep> steps = dynamic_array<CubemapConvolutionStep>(kMemTempAlloc);
    int resampleFrom = -1;
    int result = 0;
};

// Blurs levels firstMip..lastMip of a cube of that size level by level from the level above,
// odd levels into the scratch texture and even ones into the result. Once the 1×1 level is done a
// final pass copies the whole blurred chain into the scratch texture and resamples every level of
// the result from it at the level its roughness asks for; without it the odd levels are copied
// back into the result, so a later call (scratch prepared) can go on from there. The scratch may be
// the result itself: then nothing is copied between them.
void PlanCubemapGPUConvolution(int size, bool scratchIsResult, bool scratchPrepared, int faceMask, int firstMip,
    int lastMip, bool finalPass, CubemapConvolutionPlan& plan);
// The level of the blurred chain the final pass reads for level mip of a cube of that size.
float CubemapConvolutionResampleLevel(int size, int mip);

// Builds the blurred mip chain of a cube render texture on the GPU (see the plan). -1 when either
// texture is null or the copy or blur shader is missing (nothing drawn); else 1 when the result
// was left trilinear (the final level of all six faces is done), 0 otherwise.
int CubemapGPUConvolution(RenderTexture* result, RenderTexture* scratch, bool scratchPrepared, int faceMask,
    int firstMip, int lastMip, bool finalPass);

// Writes the blend of two cubemaps (factor clamped to [0, 1], the weight of b) into every face and
// level of the target. A missing source blends as no texture. False without a target or without
// the blend shader.
bool CubemapGPUBlend(Texture* textureA, Texture* textureB, float factor, RenderTexture* target);

// Destroys the copy, blur and blend materials (made again on next use), before the device goes.
void ReleaseCubemapGPUMaterials();
