#pragma once

#include "Modules/UI/UIInstruction.h"
#include "Runtime/Core/Math/AABBTransform.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Mesh/MeshGeometryData.h"
#include "Tests/Runtime/Shaders/MaterialTestSupport.h"
#include "Tools/DataWriter/UIShaders.h"

#include <algorithm>
#include <vector>

// Canvas geometry over the recording device: meshes of quads, materials over "UI/Default", every
// object destroyed after the test.
class UITest : public MaterialTest
{
protected:
    // subMeshes quads side by side along x from (x, y), each w by h and one sub-mesh.
    Mesh& MakeQuadMesh(float x, float y, float w, float h, int subMeshes = 1, bool withColors = false)
    {
        Mesh* mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(mesh);
        Keep(mesh);
        std::vector<Vector3f> positions;
        for (int s = 0; s < subMeshes; ++s)
        {
            const float left = x + s * (w + 1.0f);
            positions.push_back(Vector3f(left, y, 0.0f));
            positions.push_back(Vector3f(left, y + h, 0.0f));
            positions.push_back(Vector3f(left + w, y + h, 0.0f));
            positions.push_back(Vector3f(left + w, y, 0.0f));
        }
        mesh->SetVertices(positions.data(), static_cast<unsigned>(positions.size()));
        if (withColors)
        {
            const std::vector<ColorRGBA32> colors(positions.size(), ColorRGBA32(128, 128, 128, 128));
            mesh->SetColors(colors.data(), static_cast<unsigned>(colors.size()));
        }
        mesh->SetSubMeshCount(static_cast<unsigned>(subMeshes));
        for (int s = 0; s < subMeshes; ++s)
        {
            const uint16_t b = static_cast<uint16_t>(s * 4);
            const uint16_t indices[] = { b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 3), b };
            mesh->SetIndices(indices, 6, s, kPrimitiveTriangles);
        }
        mesh->RecalculateBounds();
        return *mesh;
    }

    Velto::Material& MakeUIMaterial()
    {
        if (m_UIShader == nullptr)
            m_UIShader = MakeShader(UIShaders::MakeUIDefaultShader());
        return *MakeMaterial(m_UIShader);
    }

    // The instruction a synced canvas renderer of the mesh would hold, each sub-mesh drawn with the
    // material; the instruction takes its own reference to the mesh data.
    static UI::UIInstruction MakeInstruction(
        Mesh& mesh, Velto::Material* material, const Matrix4x4f& matrix = Matrix4x4f::identity)
    {
        UI::UIInstruction u;
        u.meshData = mesh.AcquireSharedMeshData();
        u.count = std::min(mesh.GetSubMeshCount(), UI::kMaxUISubMeshes);
        for (int i = 0; i < u.count; ++i)
        {
            u.subMeshes[i] = mesh.GetSubMesh(i);
            u.materials[i] = material != nullptr ? material->GetInstanceID() : 0;
        }
        u.matrix = matrix;
        u.localBounds = MinMaxAABB(mesh.GetBounds());
        TransformAABBSlow(u.localBounds, matrix, u.canvasBounds);
        UI::SetOverlapBoxes(u.canvasBounds, u.lowerBox, u.upperBox);
        return u;
    }

private:
    Shader* m_UIShader = nullptr;
};
