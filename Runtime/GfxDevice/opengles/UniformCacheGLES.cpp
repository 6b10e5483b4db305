#include "Runtime/GfxDevice/opengles/UniformCacheGLES.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"

#include <cstdint>
#include <cstring>

namespace
{
const unsigned kSlotWords = 4;
} // namespace

void UniformCacheGLES::Create(const GpuProgramParameters* params)
{
    Destroy();
    int largest = -1;
    for (const GpuProgramParameters::ValueParameter& param : params->GetValueParams())
    {
        if (param.rowCount == 1 && param.arraySize == 1 && param.index > largest)
            largest = param.index;
    }
    m_Count = static_cast<unsigned>(largest + 1);
    if (m_Count == 0)
        m_Count = 1;
    const size_t bytes = m_Count * kSlotWords * sizeof(uint32_t);
    m_Slots = static_cast<uint32_t*>(VELTO_MALLOC_ALIGNED(kMemShader, bytes, 16));
    memset(m_Slots, 0xFF, bytes);
}

void UniformCacheGLES::Destroy()
{
    if (m_Slots != nullptr)
        VELTO_FREE(kMemShader, m_Slots);
    m_Slots = nullptr;
    m_Count = 0;
}

bool UniformCacheGLES::UpdateUniform(int location, const float* values, unsigned count)
{
    // A location the cache has no slot for (an array element, a uniform missing at creation)
    // always reaches GL.
    if (location < 0 || static_cast<unsigned>(location) >= m_Count)
        return true;
    uint32_t* slot = m_Slots + location * kSlotWords;
    if (memcmp(slot, values, count * sizeof(uint32_t)) == 0)
        return false;
    memcpy(slot, values, count * sizeof(uint32_t));
    return true;
}

namespace
{
// Truncation towards zero; values outside the 32-bit range (and NaN) are held at its ends, where
// a plain conversion would be undefined.
GLint TruncateToInt(float value)
{
    if (value != value)
        return 0;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    if (value >= 2147483648.0f)
        return INT32_MAX;
    return static_cast<GLint>(value);
}

template<unsigned N>
void CachedUniform(UniformCacheGLES* cache, ShaderParamType type, int location, const float* values)
{
    if (!cache->UpdateUniform(location, values, N))
        return;
    if (type == kShaderParamFloat)
    {
        switch (N)
        {
        case 1:
            gGL->glUniform1fv(location, 1, values);
            break;
        case 2:
            gGL->glUniform2fv(location, 1, values);
            break;
        case 3:
            gGL->glUniform3fv(location, 1, values);
            break;
        default:
            gGL->glUniform4fv(location, 1, values);
            break;
        }
        return;
    }
    const GLint converted[4]
        = { TruncateToInt(values[0]), TruncateToInt(values[1]), TruncateToInt(values[2]), TruncateToInt(values[3]) };
    switch (N)
    {
    case 1:
        gGL->glUniform1iv(location, 1, converted);
        break;
    case 2:
        gGL->glUniform2iv(location, 1, converted);
        break;
    case 3:
        gGL->glUniform3iv(location, 1, converted);
        break;
    default:
        gGL->glUniform4iv(location, 1, converted);
        break;
    }
}
} // namespace

void CachedUniform1(UniformCacheGLES* cache, ShaderParamType type, int location, const float* values)
{
    CachedUniform<1>(cache, type, location, values);
}

void CachedUniform2(UniformCacheGLES* cache, ShaderParamType type, int location, const float* values)
{
    CachedUniform<2>(cache, type, location, values);
}

void CachedUniform3(UniformCacheGLES* cache, ShaderParamType type, int location, const float* values)
{
    CachedUniform<3>(cache, type, location, values);
}

void CachedUniform4(UniformCacheGLES* cache, ShaderParamType type, int location, const float* values)
{
    CachedUniform<4>(cache, type, location, values);
}
