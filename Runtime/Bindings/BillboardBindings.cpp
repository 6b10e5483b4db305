// BillboardAsset and BillboardRenderer: the billboard's size and material, the meshes the
// renderer and previews draw, and the shader values of a billboard seen from a camera.
#include "BillboardRendererBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Billboards/BillboardGeometry.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Shaders/Material.h"

namespace
{
typedef ReadOnlyScriptingObjectOfType<BillboardAsset> BillboardAssetArg;

// One triangle list in sub-mesh 0.
void SetTriangleList(Mesh& mesh, const dynamic_array<uint16_t>& indices)
{
    mesh.SetIndices(indices.data(), static_cast<unsigned>(indices.size()), 0, kPrimitiveTriangles);
}
} // namespace

// Stored by instance id, so a material not loaded yet can be named; nothing else is told.
void BillboardAsset_Set_Custom_PropMaterial(
    BillboardAssetArg self, ReadOnlyScriptingObjectOfType<Velto::Material> value)
{
    ChangeBoundObject(self,
        [&](BillboardAsset& asset)
        {
            const PPtr<Velto::Material> material(value.GetInstanceID());
            if (asset.GetMaterial() != material)
                asset.SetMaterial(material);
        });
}

// The renderer's mesh: zero positions and colours (the vertex shader places the billboard), the
// shape's points as the first coordinates and (a, b, c, 0) as the second on every vertex.
void BillboardAsset_CUSTOM_MakeRenderMesh(BillboardAssetArg self, ReadOnlyScriptingObjectOfType<Mesh> mesh,
    float widthScale, float heightScale, float rotation)
{
    BillboardAsset* asset = self.GetReference();
    Mesh* target = asset != nullptr ? mesh.GetReference() : nullptr;
    if (target == nullptr)
        return;
    const SharedBillboardData& data = asset->GetData();
    const unsigned count = static_cast<unsigned>(data.vertices.size());
    dynamic_array<Vector3f> positions(count, Vector3f(0.0f, 0.0f, 0.0f), kMemTempAlloc);
    dynamic_array<ColorRGBA32> colors(count, ColorRGBA32(0, 0, 0, 0), kMemTempAlloc);
    dynamic_array<Vector4f> extra(count, Vector4f(widthScale, heightScale, rotation, 0.0f), kMemTempAlloc);
    target->SetVertices(positions.data(), count);
    target->SetColors(colors.data(), count);
    target->SetUv(0, data.vertices.data(), count);
    target->SetUv(1, reinterpret_cast<const float*>(extra.data()), 4, count);
    SetTriangleList(*target, data.indices);
}

void BillboardAsset_CUSTOM_MakeMaterialProperties(BillboardAssetArg self,
    ScriptingObjectWithIntPtrField<ShaderPropertySheet> properties, ReadOnlyScriptingObjectOfType<Camera> camera)
{
    BillboardAsset* asset = self.GetReference();
    if (asset == nullptr)
        return;
    ShaderPropertySheet* sheet = properties.GetReference();
    if (sheet == nullptr)
        return;
    Camera* viewer = camera.GetReference();
    if (viewer == nullptr)
        return;
    const BillboardCameraVectors vectors
        = CalculateBillboardCameraVectors(viewer->GetWorldToCameraMatrix(), viewer->GetPosition());
    static const RavidoDev::FastPropertyName kTangent("velto_BillboardTangent");
    static const RavidoDev::FastPropertyName kNormal("velto_BillboardNormal");
    static const RavidoDev::FastPropertyName kCameraParams("velto_BillboardCameraParams");
    sheet->SetVector(kTangent, vectors.tangent, false);
    sheet->SetVector(kNormal, vectors.normal, false);
    sheet->SetVector(kCameraParams, vectors.cameraParams, false);
    SetBillboardAssetProperties(*sheet, asset->GetData());
}

// A flat outline drawn from both sides: the shape in the billboard's size, once facing +z and
// once, with reversed triangles, facing -z.
void BillboardAsset_CUSTOM_MakePreviewMesh(BillboardAssetArg self, ReadOnlyScriptingObjectOfType<Mesh> mesh)
{
    BillboardAsset* asset = self.GetReference();
    Mesh* target = asset != nullptr ? mesh.GetReference() : nullptr;
    if (target == nullptr)
        return;
    const SharedBillboardData& data = asset->GetData();
    const size_t count = data.vertices.size();
    const size_t indexCount = data.indices.size();
    dynamic_array<Vector3f> positions(kMemTempAlloc);
    dynamic_array<Vector3f> normals(kMemTempAlloc);
    positions.resize_uninitialized(count * 2);
    normals.resize_uninitialized(count * 2);
    for (size_t i = 0; i < count; ++i)
    {
        const Vector2f& point = data.vertices[i];
        const Vector3f position((point.x - 0.5f) * data.width, data.bottom + point.y * data.height, 0.0f);
        positions[i] = position;
        positions[count + i] = position;
        normals[i] = Vector3f(0.0f, 0.0f, 1.0f);
        normals[count + i] = Vector3f(0.0f, 0.0f, -1.0f);
    }
    dynamic_array<uint16_t> indices(kMemTempAlloc);
    indices.resize_uninitialized(indexCount / 3 * 6);
    const size_t triangles = indexCount / 3;
    for (size_t t = 0; t < triangles; ++t)
    {
        const uint16_t* source = &data.indices[t * 3];
        uint16_t* front = &indices[t * 3];
        uint16_t* back = &indices[(triangles + t) * 3];
        front[0] = source[0];
        front[1] = source[1];
        front[2] = source[2];
        back[0] = static_cast<uint16_t>(source[2] + count);
        back[1] = static_cast<uint16_t>(source[1] + count);
        back[2] = static_cast<uint16_t>(source[0] + count);
    }
    target->SetVertices(positions.data(), static_cast<unsigned>(positions.size()));
    target->SetNormals(normals.data(), static_cast<unsigned>(normals.size()));
    SetTriangleList(*target, indices);
}

void BillboardRenderer_Set_Custom_PropBillboard(
    ReadOnlyScriptingObjectOfType<BillboardRenderer> self, ReadOnlyScriptingObjectOfType<BillboardAsset> value)
{
    ChangeBoundObject(
        self, [&](BillboardRenderer& renderer) { renderer.SetBillboard(PPtr<BillboardAsset>(value.GetInstanceID())); });
}
