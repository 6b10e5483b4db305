#pragma once

#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <vector>

// A mesh renderer of one material slot over the square z = 0, x and y in [-1, 1]: the whole
// screen when world, view and projection are identity. The mesh is freed with the test's objects.
inline MeshRenderer& MakeScreenPlaneRenderer(
    CameraTestScene& scene, std::vector<int>& objects, Velto::Material* material)
{
    Mesh* mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(mesh);
    objects.push_back(mesh->GetInstanceID());
    const Vector3f corners[4] = { Vector3f(-1.0f, -1.0f, 0.0f), Vector3f(-1.0f, 1.0f, 0.0f), Vector3f(1.0f, 1.0f, 0.0f),
        Vector3f(1.0f, -1.0f, 0.0f) };
    static const uint16_t kIndices[] = { 0, 1, 2, 0, 2, 3 };
    EXPECT_TRUE(mesh->SetVertices(corners, 4));
    EXPECT_TRUE(mesh->SetIndices(kIndices, 6, 0, kPrimitiveTriangles));
    MeshRenderer& renderer = scene.Attach<MeshRenderer>(scene.MakeGameObject("Plane"));
    renderer.SetSharedMesh(PPtr<Mesh>(mesh));
    renderer.SetMaterialCount(1);
    renderer.SetMaterial(PPtr<Velto::Material>(material), 0);
    renderer.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return renderer;
}

// Draws the renderer's mesh with the material's first pass under identity matrices.
inline void DrawScreenPlane(MeshRenderer& plane, Velto::Material& material, ShaderPassContext& context)
{
    GfxDevice& device = GetGfxDevice();
    device.SetWorldMatrix(Matrix4x4f::identity);
    device.SetViewMatrix(Matrix4x4f::identity);
    device.SetProjectionMatrix(Matrix4x4f::identity);
    Shader* shader = material.GetShader();
    ASSERT_NE(nullptr, shader);
    RavidoDev::IntShader& runtime = *shader->GetRuntimeShader();
    const ChannelAssigns* channels = material.SetPassFast(
        runtime.GetActiveSubShader().GetPass(0), context, shader, runtime.GetActiveSubShaderIndex());
    ASSERT_NE(nullptr, channels);
    plane.Render(0, *channels);
}
