#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/GfxDevice/TextureTypes.h"
#include "Runtime/GfxDevice/opengles/ConstantBuffersGLES.h"
#include "Runtime/GfxDevice/opengles/RenderStatesGLES.h"

#include <cstdint>

class ApiGLES;
class GlslGpuProgramGLES;
class GpuProgramParameters;
class UniformCacheGLES;
struct GfxContextGLES;

// The sampler a texture bind asks for: four shared sampler objects, or the texture's own settings.
enum BuiltinSamplerState
{
    kBuiltinSamplerPointClamp = 0,
    kBuiltinSamplerBilinearClamp = 1,
    kBuiltinSamplerPointRepeat = 2,
    kBuiltinSamplerBilinearRepeat = 3,
    kBuiltinSamplerNone = 4,
    kBuiltinSamplerCount = 4
};

// What one texture unit shows, as the device last bound it.
struct TextureUnitStateGLES
{
    // -1 after invalidation, so that no texture matches it.
    int32_t texture = -1;
    BuiltinSamplerState sampler = kBuiltinSamplerNone;
    TextureDimension dimension = kTexDimNone;
};

// The world, view and projection matrices and which of them changed since the program last saw them.
struct TransformStateGLES
{
    enum DirtyBits
    {
        kWorldDirty = 1,
        kViewDirty = 2,
        kProjectionDirty = 4,
        kAllDirty = 7
    };

    TransformStateGLES();

    Matrix4x4f worldMatrix;
    Matrix4x4f projectionMatrix;
    Matrix4x4f worldViewMatrix;
    uint32_t dirtyFlags;
};

// Everything the OpenGL ES device considers current, in one record the device owns.
struct DeviceStateGLES
{
    enum
    {
        kTextureUnitCount = 32
    };

    DeviceStateGLES();

    ApiGLES* api;
    TransformStateGLES transformState;
    RenderStatesGLES renderStates;
    // The uniform-buffer contents the current program's blocks are filled from.
    ConstantBuffersGLES constantBuffers;

    TextureUnitStateGLES textureUnits[kTextureUnitCount];
    // One past the highest unit bound since the last invalidation.
    int textureUnitsInUse;
    // -1 after invalidation.
    int activeTextureUnit;
    unsigned builtinSamplers[kBuiltinSamplerCount];

    GlslGpuProgramGLES* activeProgram;
    const GpuProgramParameters* activeProgramParams;
    UniformCacheGLES* activeUniformCache;

    RectT<int> viewport;
    RectT<int> scissorRect;
    bool appBackfaceMode;
    bool scissorEnabled;
    bool requestedSRGBWrite;
    int appliedSRGBWrite;
    int targetsAreNotSRGB;
};

// The device's state record; set when the device starts.
extern DeviceStateGLES* g_DeviceStateGLES;

namespace gles
{
// Makes the program current; the built-in matrices are sent to it again on the next draw.
void UseGLSLProgram(DeviceStateGLES& state, unsigned program, bool usesPatches, int patchVertices);
void ActivateTextureUnit(DeviceStateGLES& state, unsigned unit);
// Binds the texture and sampler on the unit, skipping what the unit already shows.
void SetTexture(
    DeviceStateGLES& state, unsigned texture, TextureDimension dimension, unsigned unit, BuiltinSamplerState sampler);
void Invalidate(TextureUnitStateGLES& unit);
// Forgets all GL state the device tracks: the units, the program, the pipeline states.
void Invalidate(const GfxContextGLES& context, DeviceStateGLES& state);
void InvalidatePipelineStates(const GfxContextGLES& context, DeviceStateGLES& state);
} // namespace gles
