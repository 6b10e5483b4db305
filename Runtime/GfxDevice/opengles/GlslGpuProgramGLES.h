#pragma once

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/opengles/UniformCacheGLES.h"

#include <string>

class ChannelAssigns;

// One shader pass on OpenGL ES: a GLSL program object made from the shader compiler's text, its
// parameters reflected from GL, and the cache of its plain uniform values.
class GlslGpuProgramGLES : public GpuProgram
{
public:
    // The GLSL kind of ShaderGpuProgramType.
    enum
    {
        kProgramTypeGLSL = 6
    };

    // An empty source makes a supported program with nothing in it; a failed one stays unsupported.
    GlslGpuProgramGLES(ShaderGpuProgramType type, const std::string& source, CreateGpuProgramOutput& output);
    ~GlslGpuProgramGLES() override;

    // Does nothing: the device applies the program itself, through ApplyGpuProgramGLES.
    void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer) override;
    // Makes the program current and sends a prepared parameter buffer: values through the uniform
    // cache, matrices always, then the textures.
    void ApplyGpuProgramGLES(const GpuProgramParameters& params, const uint8_t* buffer);

    bool Create(ShaderGpuProgramType type, const std::string& source, ChannelAssigns& channels);
    bool CompileProgram(const std::string& vertex, const std::string& fragment, const std::string& geometry,
        const std::string& hull, const std::string& domain, ChannelAssigns& channels);
    void FillParams(unsigned program, GpuProgramParameters& params, PropertyNamesSet* names);

    unsigned GetGLProgram() const { return m_Program; }
    bool HasShaderStage(ShaderType stage) const { return m_StagePresent[stage]; }
    bool UsesPatches() const { return m_StagePresent[kShaderHull] || m_StagePresent[kShaderDomain]; }
    int GetPatchVertices() const { return m_PatchVertices; }
    GfxPrimitiveType GetGeometryInputTopology() const { return m_GeometryInput; }
    UniformCacheGLES& GetUniformCache() { return m_UniformCache; }
    int GetProgramType() const { return m_ImplementationKind; }
    // Whether the program came from the binary cache rather than from source.
    bool WasLoadedFromCache() const { return m_LoadedFromCache; }

private:
    bool LoadFromBinaryCache(
        const std::string& path, const std::string& vertex, const std::string& fragment, ChannelAssigns& channels);
    void StoreInBinaryCache(const std::string& path);

    UniformCacheGLES m_UniformCache;
    unsigned m_Shaders[kShaderTypeCount];
    bool m_StagePresent[kShaderTypeCount];
    unsigned m_Program;
    GfxPrimitiveType m_GeometryInput;
    int m_PatchVertices;
    bool m_LoadedFromCache;
};

// The factory the device installs for GLSL programs (SetGlslGpuProgramFactory).
GpuProgram* CreateGlslGpuProgramGLES(
    ShaderGpuProgramType type, const dynamic_array<uint8_t, 1>& source, CreateGpuProgramOutput& output);
