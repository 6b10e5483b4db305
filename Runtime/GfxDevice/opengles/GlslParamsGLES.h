#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"

class GpuProgramParameters;
struct PropertyNamesSet;

// A linked program's parameters as GL reports them: uniform blocks become constant buffers,
// vectors and matrices value parameters (array elements one by one), samplers texture parameters
// on units 0, 1, 2, ... in GL's order. The program must be current (sampler units are set here).
void FillParamsBaseGLES(unsigned program, GpuProgramParameters& params, PropertyNamesSet* names);

// The engine property a GLSL name stands for: the legacy GL state and light names, or a
// depth-compare sampler without its cross-compiler prefix; null when the name is its own property.
const char* GetGLSLPropertyNameRemapGLES(const char* name);

// How the reflection treats a uniform of a GL type: a value of `columns` components (or a
// square matrix of that size), a texture of a dimension, or nothing it binds.
struct GlslUniformKindGLES
{
    enum Kind
    {
        kIgnored,
        kVector,
        kMatrix,
        kTexture
    } kind;
    ShaderParamType type;
    int columns;
    TextureDimension dimension;
};

GlslUniformKindGLES ClassifyUniformGLES(unsigned glType);

// Unsigned integer parameters, which the engine's type list has no name for.
const ShaderParamType kShaderParamUInt = static_cast<ShaderParamType>(5);

// Add one parameter, or one per array element named base name + index (the name buffer holds the
// base name in its first baseLength characters and has room for the suffix).
void AddSizedVectorParamGLES(GpuProgramParameters& params, ShaderParamType type, unsigned program, int columns,
    int location, int arraySize, int bufferIndex, const char* propertyName, char* nameBuffer, int baseLength,
    PropertyNamesSet* names);
void AddSizedMatrixParamGLES(GpuProgramParameters& params, unsigned program, int rows, int columns, int location,
    int arraySize, int bufferIndex, const char* propertyName, char* nameBuffer, int baseLength,
    PropertyNamesSet* names);
