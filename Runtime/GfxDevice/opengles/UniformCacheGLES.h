#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>

class GpuProgramParameters;

// The last value a program's plain uniforms (scalars and vectors, not arrays or matrices) were
// given, one 16-byte slot per uniform location, so that setting an unchanged value costs no GL
// call. A new cache holds all ones: the first value of any uniform reaches GL.
class UniformCacheGLES
{
public:
    UniformCacheGLES() = default;
    ~UniformCacheGLES() { Destroy(); }
    UniformCacheGLES(const UniformCacheGLES&) = delete;
    UniformCacheGLES& operator=(const UniformCacheGLES&) = delete;

    void Create(const GpuProgramParameters* params);
    void Destroy();
    // Compares count values with the slot bit for bit; on a difference stores them and answers true.
    bool UpdateUniform(int location, const float* values, unsigned count);
    unsigned GetSlotCount() const { return m_Count; }

private:
    uint32_t* m_Slots = nullptr;
    unsigned m_Count = 0;
};

// Set a uniform of 1 to 4 components through the cache. Float parameters go to glUniformNfv;
// every other type is truncated towards zero and goes to glUniformNiv. values holds four floats.
void CachedUniform1(UniformCacheGLES* cache, ShaderParamType type, int location, const float* values);
void CachedUniform2(UniformCacheGLES* cache, ShaderParamType type, int location, const float* values);
void CachedUniform3(UniformCacheGLES* cache, ShaderParamType type, int location, const float* values);
void CachedUniform4(UniformCacheGLES* cache, ShaderParamType type, int location, const float* values);
