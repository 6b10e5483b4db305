#pragma once

#include "Modules/AI/NavMesh/HeightMeshData.h"

#include <map>
#include <vector>

// Corrects agent heights from the height meshes and terrain heightmaps of the loaded navigation
// data. Holds pointers into the data sets, which stay owned by the navigation data.
class HeightMeshQuery
{
public:
    struct HeightData
    {
        const std::vector<HeightMeshData>* meshes;
        const dynamic_array<HeightmapData>* heightmaps;
        std::vector<int> usableMeshes; // indices of the meshes whose indices and nodes stay in range
    };

    HeightMeshQuery();
    virtual ~HeightMeshQuery();

    void Init(float verticalRange, float sampleSize);
    void AddHeightData(
        int id, const std::vector<HeightMeshData>* meshes, const dynamic_array<HeightmapData>* heightmaps);
    void RemoveHeightData(int id);
    bool SetPositionHeight(float* pos) const;
    bool GetGeometryHeight(const Vector3f& probe, float* height) const;
    bool GetTerrainHeight(const Vector3f& probe, float* height) const;

    float GetSampleSize() const { return m_SampleSize; }
    size_t GetHeightDataCount() const { return m_HeightData.size(); }

private:
    std::map<int, HeightData> m_HeightData;
    float m_VerticalRange;
    float m_SampleSize;
};

// Whether a height mesh's indices name its vertices and its nodes stay inside its arrays.
bool IsUsableHeightMesh(const HeightMeshData& mesh);

// Builds the tree of a height mesh and reorders its indices to the leaves' order.
bool BuildBVTree(const dynamic_array<Vector3f>& vertices, dynamic_array<int>& indices,
    dynamic_array<HeightMeshBVNode>& nodes, int maxLeafTriangles);
// True when the boxes overlap or touch on all three axes.
bool OverlapBounds(const Vector3f& aMin, const Vector3f& aMax, const Vector3f& bMin, const Vector3f& bMax);
