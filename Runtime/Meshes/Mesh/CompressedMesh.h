#pragma once

#include "Runtime/Meshes/Mesh/PackedBitVector.h"

class Mesh;

// Bit counts of one compression level.
struct CompressedMeshQuality
{
    int positionBits;
    int normalBits;
    int uvBits;
    int colorBits;
};

// A mesh stored lossily: every channel, the skin and the indices as packed vectors.
class CompressedMesh
{
public:
    // Levels above the highest use its bit counts.
    static CompressedMeshQuality GetQuality(int level);

    void Compress(const Mesh& mesh, const CompressedMeshQuality& quality);
    // Refuses (with "Corrupt compressed mesh") counts that do not fit the vertex count; a packed
    // vector that ends before its count logs the same and leaves the rest zero.
    void Decompress(Mesh& mesh) const;
    bool Validate() const;

    const PackedFloatVector& GetVertices() const { return m_Vertices; }
    const PackedIntVector& GetWeights() const { return m_Weights; }
    uint32_t GetUVInfo() const { return m_UVInfo; }

    static const char* GetTypeString() { return "CompressedMesh"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_UV, "m_UV");
        transfer.Transfer(m_Normals, "m_Normals");
        transfer.Transfer(m_Tangents, "m_Tangents");
        transfer.Transfer(m_Weights, "m_Weights");
        transfer.Transfer(m_NormalSigns, "m_NormalSigns");
        transfer.Transfer(m_TangentSigns, "m_TangentSigns");
        transfer.Transfer(m_FloatColors, "m_FloatColors");
        transfer.Transfer(m_BoneIndices, "m_BoneIndices");
        transfer.Transfer(m_Triangles, "m_Triangles");
        transfer.Transfer(m_UVInfo, "m_UVInfo");
    }

private:
    PackedFloatVector m_Vertices;
    PackedFloatVector m_UV;
    PackedFloatVector m_Normals;
    PackedIntVector m_NormalSigns;
    PackedFloatVector m_Tangents;
    PackedIntVector m_TangentSigns;
    PackedFloatVector m_FloatColors;
    PackedIntVector m_Weights;
    PackedIntVector m_BoneIndices;
    PackedIntVector m_Triangles;
    uint32_t m_UVInfo = 0;
};
