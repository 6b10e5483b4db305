#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <string>

class ChannelAssigns;
class GpuProgramParameters;
struct PropertyNamesSet;

// A shader sub-program compiled for the device.
class GpuProgram
{
public:
    GpuProgram();
    virtual ~GpuProgram() { }

    // Applies a prepared parameter buffer.
    virtual void ApplyGpuProgram(const GpuProgramParameters& params, const uint8_t* buffer) = 0;
    virtual bool IsSupported() const { return !m_NotSupported; }
    // Marks the program unusable, for instance when it needs more texture units than the device has.
    void SetNotSupported() { m_NotSupported = true; }
    // What the device made: 6 is a combined vertex-and-fragment program.
    int GetImplementationKind() const { return m_ImplementationKind; }

protected:
    int32_t m_ImplementationKind;
    bool m_NotSupported;
    bool m_SecondFlag;
    int32_t m_Reserved;
};

// What program creation hands back besides the program.
class CreateGpuProgramOutput
{
public:
    CreateGpuProgramOutput();
    ~CreateGpuProgramOutput();
    CreateGpuProgramOutput(const CreateGpuProgramOutput&) = delete;
    CreateGpuProgramOutput& operator=(const CreateGpuProgramOutput&) = delete;

    // An empty layout (status 0, no parameters, built-in records {-1, 0, 0, 0}), stored here.
    GpuProgramParameters& CreateParams();
    ChannelAssigns& CreateChannelAssigns();

    GpuProgramParameters* GetParams() const { return m_Params; }
    ChannelAssigns* GetChannelAssigns() const { return m_ChannelAssigns; }
    PropertyNamesSet* GetNames() const { return m_Names; }
    void SetNames(PropertyNamesSet* names) { m_Names = names; }

    // Hands the layout and assignment over to the caller; the output no longer deletes them.
    GpuProgramParameters* DetachParams();
    ChannelAssigns* DetachChannelAssigns();

private:
    GpuProgramParameters* m_Params;
    ChannelAssigns* m_ChannelAssigns;
    PropertyNamesSet* m_Names;
    void* m_Extra;
};

// Makes the device's GLSL program of a type; the OpenGL ES device installs it.
typedef GpuProgram* (*GlslGpuProgramFactory)(
    ShaderGpuProgramType type, const dynamic_array<uint8_t, 1>& source, CreateGpuProgramOutput& output);
void SetGlslGpuProgramFactory(GlslGpuProgramFactory factory);

// A new program, or null: types 1 and 9 to 24 silently, unrecognised ones with a warning.
GpuProgram* CreateGpuProgram(
    ShaderGpuProgramType type, const dynamic_array<uint8_t, 1>& source, CreateGpuProgramOutput& output);
// 0 when a program of the type can be used, 1 when the shader loader should skip it.
int CheckGpuProgramUsable(ShaderGpuProgramType type);

namespace glsl
{
// The text of every "#ifdef name" block of the source, concatenated; rest, when given, receives
// the source without those blocks.
std::string ExtractDefineBlock(const std::string& name, const std::string& source, std::string* rest);
} // namespace glsl
