#include "Runtime/Meshes/Renderers/RendererDrawUtil.h"

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/GfxDevice/DrawUtil.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/LineBuilder.h"

namespace
{
void DrawMeshPlaced(
    const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int transformType, int subMesh)
{
    GfxDevice& device = GetGfxDevice();
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    RendererCameraView view;
    if (GetRendererCameraView(GetRendererCurrentCamera(), view))
        device.SetViewMatrix(view.worldToCamera);
    SetupObjectMatrix(matrix, transformType);
    if (subMesh == -1)
    {
        for (int index = 0; index < mesh.GetSubMeshCount(); ++index)
            DrawUtil::DrawMeshRaw(channels, mesh, index, 0, nullptr);
    }
    else
        DrawUtil::DrawMeshRaw(channels, mesh, subMesh, 0, nullptr);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
}
} // namespace

void SetupObjectMatrix(const Matrix4x4f& matrix, int transformType)
{
    GetGfxDevice().SetWorldMatrixAndType(matrix, static_cast<TransformType>(transformType));
}

namespace DrawUtil
{
void DrawMesh(const ChannelAssigns& channels, Mesh& mesh, const Matrix4x4f& matrix, int subMesh)
{
    DrawMeshPlaced(channels, mesh, matrix, 1, subMesh);
}

void DrawMesh(
    const ChannelAssigns& channels, Mesh& mesh, const Vector3f& position, const Quaternionf& rotation, int subMesh)
{
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    DrawMeshPlaced(channels, mesh, matrix, 0, subMesh);
}
} // namespace DrawUtil
