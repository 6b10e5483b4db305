#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"

#include <cstdint>
#include <utility>
#include <vector>

class BuiltinShaderParamValues;
class ChannelAssigns;
class Matrix4x4f;
class ShaderKeywordSet;
class ShaderPropertySheet;
class SharedBillboardData;
class VertexDeclaration;
struct BillboardInstanceBuffer;

// One billboard to draw: its shape, where it stands and its per-instance values.
struct BillboardInstance
{
    const SharedBillboardData* data;
    Vector3f position;
    float widthScale;
    float heightScale;
    float yaw;
    float extra;
};

// The billboard vertex: the instance's position, the shape's corner and the instance values, which
// the shader expands and turns to the camera.
struct BillboardVertex
{
    Vector3f position;
    Vector2f corner;
    Vector4f instance;
};
static_assert(sizeof(BillboardVertex) == 36, "the billboard vertex is one 36-byte stream");

// The shader receives at most this many image rectangles.
const int kMaxBillboardImages = 16;
// Instances per batch job, and per group drawn at once.
const int kBillboardInstancesPerJob = 512;
const int kMaxBillboardGroupInstances = 65535;

// Writes instances [start, end) of a group that begins at groupStart: each instance's indices
// count its vertices from its place in the group.
void TransformBillboards(BillboardVertex* vertices, uint16_t* indices, const SharedBillboardData& data,
    const BillboardInstance* instances, int groupStart, int start, int end);

// Moves the instances of the same shape together, from the first instance on; each group ends
// where the next shape starts, or after kMaxBillboardGroupInstances. Returns the group ends.
std::vector<int> GroupBillboardInstances(BillboardInstance* instances, int count);
// The job ranges of a group of count instances: count / 512 jobs (at least one) of equal size,
// the last taking the remainder.
std::vector<std::pair<int, int>> SplitBillboardJobs(int count);

// The yaw in [0, 2 pi).
float NormalizeBillboardYaw(float radians);

// The camera's vectors that orient billboards: tangent and normal (w 0) and (position, angle).
struct BillboardCameraVectors
{
    Vector4f tangent;
    Vector4f normal;
    Vector4f cameraParams;
};
BillboardCameraVectors CalculateBillboardCameraVectors(const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition);

// The asset's values for the billboard shader: its image count, size and image rectangles. Shapes
// with more images than the shader takes give it the first ones, with a warning.
void SetBillboardAssetProperties(ShaderPropertySheet& sheet, const SharedBillboardData& data);

// Draws billboards from the dynamic vertex buffer: one at a time, or batches of instances grouped
// by shape, each group in one draw whose vertices geometry jobs write.
class BillboardBatchManager
{
public:
    // Position, first texture coordinate and the second widened to four components.
    enum
    {
        kBillboardChannels = 0x19
    };

    static BillboardBatchManager& Get();

    void BeginBatch(int count);
    // False, and nothing added, when a scale is 0 or less.
    bool AddBatchInstance(const SharedBillboardData& data, const Vector3f& position, float widthScale,
        float heightScale, float yaw, float extra);
    void EndBatchAndSubmit(const ChannelAssigns& channels);
    // One billboard at the origin of the world matrix the caller set; nothing when a scale is 0 or less.
    void DrawSingleBillboard(const ChannelAssigns& channels, const SharedBillboardData& data, float widthScale,
        float heightScale, float yaw, float extra);

    static VertexDeclaration* GetVertexDeclaration(const ChannelAssigns& channels);

    // The view's vectors billboard shaders orient by, into the built-in values, and the keyword
    // that turns billboards to the view's position instead of its plane.
    static void SetBillboardShaderProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins,
        bool faceCameraPos, const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition);

    // Keeps the billboard keyword and vectors as they were made; those Apply sets are put back
    // when the scope ends.
    class AutoBillboardShaderProps
    {
    public:
        AutoBillboardShaderProps(ShaderKeywordSet& keywords, BuiltinShaderParamValues& builtins);
        ~AutoBillboardShaderProps();
        void Apply(bool faceCameraPos, const Matrix4x4f& viewMatrix, const Vector3f& cameraPosition);

        AutoBillboardShaderProps(const AutoBillboardShaderProps&) = delete;
        AutoBillboardShaderProps& operator=(const AutoBillboardShaderProps&) = delete;

    private:
        ShaderKeywordSet& m_Keywords;
        BuiltinShaderParamValues& m_Builtins;
        BillboardCameraVectors m_Saved;
        bool m_SavedFaceCameraPos;
        bool m_Applied;
    };

private:
    BillboardInstanceBuffer* m_Batch = nullptr;
};
