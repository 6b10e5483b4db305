// Graphics, RenderBufferHelper and GeometryUtility: meshes drawn in the next frame or at once,
// procedural geometry, textures, command buffers, blits, render targets and frustum planes.
#include "GraphicsBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Bindings/ScriptingCommandBuffer.h"
#include "Runtime/Bindings/ScriptingDrawState.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CommandBuffers/RenderingCommandBuffer.h"
#include "Runtime/Camera/Culling/MeshIntermediateRenderer.h"
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Geometry/PlaneIntersection.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <vector>

namespace
{
// Queues the mesh for the current frame's cameras (or the one given) with the script's settings.
template<class Arguments>
void DrawMeshInFrame(const Arguments& arguments, const Matrix4x4f& matrix,
    ScriptingObjectWithIntPtrField<ShaderPropertySheet> properties,
    ReadOnlyScriptingObjectOfType<Velto::Material> material, ReadOnlyScriptingObjectOfType<Mesh> mesh,
    ReadOnlyScriptingObjectOfType<Camera> camera)
{
    MeshIntermediateRenderer* renderer
        = AddMeshIntermediateRenderer(matrix, mesh.GetPtr(), PPtr<Velto::Material>(material.GetInstanceID()),
            arguments.layer, static_cast<ShadowCastingMode>(arguments.castShadows), arguments.receiveShadows != 0,
            arguments.submeshIndex, camera.GetPtr());
    if (renderer == nullptr)
        return;
    if (arguments.reflectionProbeAnchorInstanceID != 0)
    {
        renderer->SetProbeAnchor(PPtr<Velto::Transform>(arguments.reflectionProbeAnchorInstanceID));
        renderer->SetReflectionProbeUsage(3);
    }
    if (ShaderPropertySheet* sheet = properties.GetPtr())
    {
        sheet->ComputeHash();
        renderer->CopyCustomPropertiesFrom(*sheet);
    }
}

// Draws the mesh at once with the pass a script set; without one nothing is drawn.
void DrawMeshNow(ReadOnlyScriptingObjectOfType<Mesh> meshArg, const Matrix4x4f& matrix, int subMesh)
{
    const ScriptingDrawState& state = GetScriptingDrawState();
    if (static_cast<Shader*>(state.shader) == nullptr || state.channels == nullptr)
    {
        ErrorString("DrawMesh requires material.SetPass before!");
        return;
    }
    Mesh* mesh = meshArg.GetReference();
    if (mesh == nullptr)
        return;
    GetGfxDevice().SetWorldMatrix(matrix);
    DrawUtil::DrawMeshRaw(*state.channels, *mesh, subMesh, 0, nullptr);
}

void ActiveBuffer(ScriptingRenderBuffer& res, RenderSurfaceHandle surface)
{
    RenderTexture* active = RenderTexture::GetActive(0);
    res.renderTextureInstanceID = active != nullptr ? active->GetInstanceID() : 0;
    res.surface = surface.object;
}

std::vector<int> IntArray(MonoArray* array)
{
    const int* values = ScriptingArrayElements<int>(array);
    return std::vector<int>(values, values + ScriptingArrayCount(array));
}

// The surface of a render buffer, or null with the null-object exception pending: writing
// through a buffer without one would write through a null address.
RenderSurfaceBase* SurfaceOf(const ScriptingRenderBuffer& buffer)
{
    if (buffer.surface == nullptr)
        Scripting::RaiseNullExceptionObject(nullptr);
    return buffer.surface;
}
} // namespace

// ---- meshes ----
void Graphics_CUSTOM_Internal_DrawMeshTR(const ScriptingDrawMeshTRArguments& arguments,
    ScriptingObjectWithIntPtrField<ShaderPropertySheet> properties,
    ReadOnlyScriptingObjectOfType<Velto::Material> material, ReadOnlyScriptingObjectOfType<Mesh> mesh,
    ReadOnlyScriptingObjectOfType<Camera> camera)
{
    Matrix4x4f matrix;
    matrix.SetTR(arguments.position, arguments.rotation);
    DrawMeshInFrame(arguments, matrix, properties, material, mesh, camera);
}
void Graphics_CUSTOM_Internal_DrawMeshMatrix(const ScriptingDrawMeshMatrixArguments& arguments,
    ScriptingObjectWithIntPtrField<ShaderPropertySheet> properties,
    ReadOnlyScriptingObjectOfType<Velto::Material> material, ReadOnlyScriptingObjectOfType<Mesh> mesh,
    ReadOnlyScriptingObjectOfType<Camera> camera)
{
    DrawMeshInFrame(arguments, arguments.matrix, properties, material, mesh, camera);
}
void Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow1(
    ReadOnlyScriptingObjectOfType<Mesh> mesh, const Vector3f& position, const Quaternionf& rotation, int materialIndex)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    DrawMeshNow(mesh, matrix, materialIndex);
}
void Graphics_CUSTOM_INTERNAL_CALL_Internal_DrawMeshNow2(
    ReadOnlyScriptingObjectOfType<Mesh> mesh, const Matrix4x4f& matrix, int materialIndex)
{
    DrawMeshNow(mesh, matrix, materialIndex);
}
void Graphics_CUSTOM_DrawProceduralIndirect(
    int topology, ScriptingObjectWithIntPtrField<ComputeBuffer> bufferWithArgs, int argsOffset)
{
    const ComputeBuffer* arguments = bufferWithArgs.GetPtr();
    if (arguments == nullptr)
    {
        ErrorString("Graphics.DrawProceduralIndirect with null buffer");
        return;
    }
    DrawUtil::DrawProceduralIndirect(
        static_cast<GfxPrimitiveType>(topology), arguments->GetBufferHandle(), static_cast<unsigned>(argsOffset));
}
void Graphics_CUSTOM_DrawTexture(const ScriptingDrawTextureArguments& arguments)
{
    DrawGUITexture(arguments.screenRect, ReadOnlyScriptingObjectOfType<Texture>(arguments.texture).GetPtr(),
        arguments.sourceRect, arguments.leftBorder, arguments.rightBorder, arguments.topBorder, arguments.bottomBorder,
        arguments.color, ReadOnlyScriptingObjectOfType<Velto::Material>(arguments.material).GetPtr());
}
void Graphics_CUSTOM_ExecuteCommandBuffer(CommandBufferArg buffer)
{
    RenderingCommandBuffer* native = buffer.GetReference();
    if (native == nullptr)
        return;
    native->ExecuteCommandBuffer(GetSharedPassContext());
    native->ReleaseTempRTs();
}

// ---- blits ----
void Graphics_CUSTOM_Internal_BlitMaterial(ReadOnlyScriptingObjectOfType<Texture> source,
    ReadOnlyScriptingObjectOfType<RenderTexture> dest, ReadOnlyScriptingObjectOfType<Velto::Material> mat, int pass,
    bool setRT)
{
    Velto::Material* material = mat.GetPtr();
    if (material == nullptr)
    {
        Scripting::RaiseArgumentException("material is null");
        return;
    }
    ImageFilters::Blit(
        source.GetPtr(), dest.GetPtr(), material, pass, setRT, kCubeFaceUnknown, Vector2f(1, 1), Vector2f(0, 0));
}
void Graphics_CUSTOM_Internal_BlitMultiTap(ReadOnlyScriptingObjectOfType<Texture> source,
    ReadOnlyScriptingObjectOfType<RenderTexture> dest, ReadOnlyScriptingObjectOfType<Velto::Material> mat,
    MonoArray* offsets)
{
    Velto::Material* material = mat.GetPtr();
    if (material == nullptr)
    {
        Scripting::RaiseArgumentException("material is null");
        return;
    }
    if (offsets == nullptr)
    {
        Scripting::RaiseArgumentException("offsets is null");
        return;
    }
    ImageFilters::BlitMultiTap(source.GetPtr(), dest.GetPtr(), material, ScriptingArrayCount(offsets),
        reinterpret_cast<const Vector2f*>(ScriptingArrayElements<Vector2fIcall>(offsets)), kCubeFaceUnknown);
}

// ---- render targets ----
void Graphics_CUSTOM_Internal_SetRTSimple(
    const ScriptingRenderBuffer& color, const ScriptingRenderBuffer& depth, int mip, int face)
{
    if (CheckRenderBuffersFromScript(1, &color, &depth) != 0)
        SetRenderTargetFromScript(1, &color, &depth, mip, face);
}
void Graphics_CUSTOM_Internal_SetMRTFullSetup(MonoArray* colorSA, const ScriptingRenderBuffer& depth, int mip, int face,
    MonoArray* colorLA, MonoArray* colorSA2, int depthLA, int depthSA)
{
    const unsigned count = static_cast<unsigned>(ScriptingArrayCount(colorSA));
    const ScriptingRenderBuffer* colors = ScriptingArrayElements<ScriptingRenderBuffer>(colorSA);
    const unsigned checked = CheckRenderBuffersFromScript(count, colors, &depth);
    if (checked == 0)
        return;
    // An action array shorter than the targets would be read past its end.
    std::vector<int> loads = IntArray(colorLA);
    std::vector<int> stores = IntArray(colorSA2);
    loads.resize(checked, 0);
    stores.resize(checked, 0);
    SetRenderTargetFromScript(checked, colors, &depth, mip, face, loads.data(), stores.data(), depthLA, depthSA);
}
void Graphics_CUSTOM_Internal_SetMRTSimple(MonoArray* colorSA, const ScriptingRenderBuffer& depth, int mip, int face)
{
    const unsigned count = static_cast<unsigned>(ScriptingArrayCount(colorSA));
    const ScriptingRenderBuffer* colors = ScriptingArrayElements<ScriptingRenderBuffer>(colorSA);
    const unsigned checked = CheckRenderBuffersFromScript(count, colors, &depth);
    if (checked != 0)
        SetRenderTargetFromScript(checked, colors, &depth, mip, face);
}
void Graphics_CUSTOM_GetActiveColorBuffer(ScriptingRenderBuffer& res)
{
    ActiveBuffer(res, GetGfxDevice().GetActiveRenderColorSurface(0));
}
void Graphics_CUSTOM_GetActiveDepthBuffer(ScriptingRenderBuffer& res)
{
    ActiveBuffer(res, GetGfxDevice().GetActiveRenderDepthSurface());
}
void Graphics_CUSTOM_Internal_SetRandomWriteTargetRT(int index, ReadOnlyScriptingObjectOfType<RenderTexture> uav)
{
    RenderTexture* texture = uav.GetPtr();
    GetGfxDevice().SetRandomWriteTargetTexture(index, texture != nullptr ? texture->GetTextureID() : 0);
}
void Graphics_CUSTOM_Internal_SetRandomWriteTargetBuffer(int index, ScriptingObjectWithIntPtrField<ComputeBuffer> uav)
{
    const ComputeBuffer* buffer = uav.GetReference();
    if (buffer == nullptr)
        return;
    GetGfxDevice().SetRandomWriteTargetBuffer(index, buffer->GetBufferHandle());
}
// Vertex lights are set from the lights a camera's frame culled; lights given outside a frame
// have no culled records, so the call sets none and says so.
void Graphics_CUSTOM_SetupVertexLights(MonoArray* lights)
{
    ErrorString("Graphics.SetupVertexLights is not supported outside a camera's render");
}

// ---- render buffer actions ----
int RenderBufferHelper_CUSTOM_GetLoadAction(ScriptingRenderBuffer& b)
{
    RenderSurfaceBase* surface = SurfaceOf(b);
    return surface != nullptr ? surface->loadAction : 0;
}
void RenderBufferHelper_CUSTOM_SetLoadAction(ScriptingRenderBuffer& b, int a)
{
    if (RenderSurfaceBase* surface = SurfaceOf(b))
        surface->loadAction = static_cast<uint8_t>(a);
}
int RenderBufferHelper_CUSTOM_GetStoreAction(ScriptingRenderBuffer& b)
{
    RenderSurfaceBase* surface = SurfaceOf(b);
    return surface != nullptr ? surface->storeAction : 0;
}
void RenderBufferHelper_CUSTOM_SetStoreAction(ScriptingRenderBuffer& b, int a)
{
    if (RenderSurfaceBase* surface = SurfaceOf(b))
        surface->storeAction = static_cast<uint8_t>(a);
}

// ---- frustum planes ----
// The managed caller makes the array six planes long; a shorter one is left untouched.
void GeometryUtility_CUSTOM_INTERNAL_CALL_Internal_ExtractPlanes(
    MonoArray* planes, const Matrix4x4f& worldToProjectionMatrix)
{
    if (ScriptingArrayCount(planes) < 6)
    {
        Scripting::RaiseArgumentException("Planes array must be of length 6");
        return;
    }
    ExtractProjectionPlanes(worldToProjectionMatrix, ScriptingArrayElements<Plane>(planes));
}
bool GeometryUtility_CUSTOM_INTERNAL_CALL_TestPlanesAABB(MonoArray* planes, const AABB& bounds)
{
    return TestPlanesAABB(ScriptingArrayElements<Plane>(planes), ScriptingArrayCount(planes), bounds);
}
