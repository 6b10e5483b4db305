#pragma once

#include "Runtime/Camera/RenderLoops/BuiltinRenderTextureType.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"

#include <cstdint>

class Mesh;
class RenderTexture;
class Renderer;
class ShaderPropertySheet;
struct ShaderPassContext;
namespace Velto
{
class Material;
}

enum RenderCommandType
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandDrawProcedural = 2,
    kRenderCommandDrawProceduralIndirect = 3,
    kRenderCommandSetRenderTarget = 4,
    kRenderCommandSetRenderTargetMulti = 5,
    kRenderCommandBlit = 6,
    kRenderCommandClearRenderTarget = 7,
    kRenderCommandGetTempRT = 8,
    kRenderCommandReleaseTempRT = 9,
    kRenderCommandSetGlobalFloat = 10,
    kRenderCommandSetGlobalVector = 11,
    kRenderCommandSetGlobalMatrix = 12,
    kRenderCommandSetGlobalTexture = 13,
    kRenderCommandSetShadowSamplingMode = 14,
    kRenderCommandIssuePluginEvent = 15,
    kRenderCommandCount = 16
};

// A render target as commands name it: a built-in target of the camera's frame, a temporary
// by property name, or a render texture by instance id.
struct RenderTextureParam
{
    int32_t type = kBuiltinRenderTextureNone;
    int32_t nameID = -1;
    int32_t textureID = 0;
};

// Rendering commands recorded once and replayed at a camera or light event of every frame, or
// once on request. Objects are named by instance id and looked up at replay, so a buffer outlives
// what it names: a command whose object went does nothing.
class RenderingCommandBuffer : public ThreadSharedObject
{
public:
    struct TemporaryRT
    {
        int32_t nameID;
        RenderTexture* texture;
    };

    RenderingCommandBuffer();
    // The commands, the temporaries held and the name; the copy has a reference of its own.
    RenderingCommandBuffer(const RenderingCommandBuffer& other);
    ~RenderingCommandBuffer() override;

    void AddDrawRenderer(Renderer* renderer, Velto::Material* material, int submesh, int pass);
    void AddDrawMesh(const Matrix4x4f& matrix, Mesh* mesh, Velto::Material* material, int submesh, int pass,
        ShaderPropertySheet* properties);
    // Geometry the shader makes from vertex ids alone, its counts given or read from a buffer at replay.
    void AddDrawProcedural(const Matrix4x4f& matrix, Velto::Material* material, int pass, GfxPrimitiveType topology,
        int vertexCount, int instanceCount, ShaderPropertySheet* properties);
    void AddDrawProceduralIndirect(const Matrix4x4f& matrix, Velto::Material* material, int pass,
        GfxPrimitiveType topology, ComputeBufferID argsBuffer, int argsOffset, ShaderPropertySheet* properties);
    void AddSetRenderTarget(const RenderTextureParam& target, int mipLevel, CubemapFace face);
    // Up to 8 colour targets (more are dropped) and a depth target.
    void AddSetRenderTarget(
        int count, const RenderTextureParam* colors, const RenderTextureParam& depth, int mipLevel, CubemapFace face);
    // How a shadow map is sampled until the replay ends, when it goes back to comparing depths.
    void AddSetShadowSamplingMode(const RenderTextureParam& target, ShadowSamplingMode mode);
    void AddBlitRenderTarget(
        const RenderTextureParam& source, const RenderTextureParam& destination, Velto::Material* material, int pass);
    void AddClearRenderTarget(unsigned clearFlags, const ColorRGBAf& color, float depth, unsigned stencil);
    void AddGetTempRT(const RavidoDev::FastPropertyName& name, int width, int height, RenderTextureFormat format,
        DepthBufferFormat depthFormat, TextureFilterMode filter, int readWrite, int antiAliasing);
    void AddReleaseTempRT(const RavidoDev::FastPropertyName& name);
    void AddSetGlobalFloat(const RavidoDev::FastPropertyName& name, float value);
    void AddSetGlobalVector(const RavidoDev::FastPropertyName& name, const Vector4f& value);
    void AddSetGlobalMatrix(const RavidoDev::FastPropertyName& name, const Matrix4x4f& value);
    void AddSetGlobalTexture(const RavidoDev::FastPropertyName& name, const RenderTextureParam& source);
    void AddIssuePluginEvent(void (*callback)(int), int eventID);
    // Writes a bare command word, with no record; what an unknown command in a stream looks like.
    void AddRawCommand(uint32_t command);
    // Empties the stream and keeps its room.
    void ClearCommands() { m_Commands.resize_uninitialized(0); }

    void ExecuteCommandBuffer(ShaderPassContext& context);
    void ReleaseTempRTs();
    RenderTexture* FindTempRT(const RavidoDev::FastPropertyName& name) const;
    int FindTempRTIndex(const RavidoDev::FastPropertyName& name) const;
    // Resolves a target of a command: built-in types from the current camera (1 and 2 may be the
    // back buffer), temporaries by name, anything else by the texture already in inOut.
    bool GetAndCheckRT(
        int type, const RavidoDev::FastPropertyName& name, const char* commandName, RenderTexture** inOut);

    const VeltoStr& GetName() const { return m_Name; }
    void SetName(const VeltoStr& name) { m_Name = name; }
    size_t GetStreamSize() const { return m_Commands.size(); }
    // The recorded bytes, for comparing two recordings.
    const dynamic_array<uint8_t>& GetStream() const { return m_Commands; }
    const dynamic_array<TemporaryRT>& GetTemporaries() const { return m_TemporaryRTs; }

    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;

private:
    template<class T>
    void Write(const T& record);
    void WriteBytes(const void* data, size_t size);
    void WriteCommand(RenderCommandType command) { Write(static_cast<uint32_t>(command)); }
    void WriteProperties(const ShaderPropertySheet* properties, int32_t size);

    dynamic_array<uint8_t> m_Commands;
    dynamic_array<TemporaryRT> m_TemporaryRTs;
    VeltoStr m_Name;
};
