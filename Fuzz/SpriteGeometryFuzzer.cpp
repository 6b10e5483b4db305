// A sprite, a billboard asset or a line renderer read from outside bytes. The first byte picks the
// reader (0 and 1 the streamed readers in either byte order, 2 the safe reader over the object's
// own type tree), the second the object (0 a sprite, 1 a billboard asset, 2 a line renderer). The
// object is awakened and its geometry and outlines are written: a bad input must end with an error
// or empty geometry, never a read outside the data.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Meshes/Billboards/BillboardAsset.h"
#include "Runtime/Meshes/Billboards/BillboardGeometry.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Meshes/Sprites/SpriteOutline.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <cstdlib>
#include <vector>

namespace
{
// Above this the written geometry would only measure the allocator.
const size_t kMaxWrittenVertices = 1 << 20;

void WriteSpriteGeometry(Sprite& sprite)
{
    sprite.AwakeFromLoad(kDidLoadFromDisk);
    const SpriteRenderData& rd = sprite.GetRenderData(false);
    for (uint16_t index : rd.GetIndices())
        if (index >= rd.GetVertices().size())
            std::abort(); // awake kept an index naming a missing vertex
    if (rd.GetIndices().size() % 3 != 0)
        std::abort();
    sprite.GetBounds(Vector2f(0, 0), true, true);
    sprite.GetOuterUVs();
    sprite.GetInnerUVs();
    Sprite::Outlines outlines;
    sprite.GenerateOutline(0.5f, 0, true, outlines, -1);
    dynamic_array<Vector2f> outline(kMemTempAlloc);
    GenerateOutlineFromMeshData(rd.GetIndices(), rd.GetVertices(), outline);
}

void WriteBillboardGeometry(BillboardAsset& asset)
{
    asset.AwakeFromLoad(kDidLoadFromDisk);
    const SharedBillboardData& data = asset.GetData();
    for (uint16_t index : data.indices)
        if (index >= data.vertices.size())
            std::abort();
    asset.GetBounds();
    if (data.vertices.size() * 2 > kMaxWrittenVertices || data.indices.size() * 2 > kMaxWrittenVertices)
        return;
    BillboardInstance instances[2]
        = { { &data, Vector3f(0, 0, 0), 1, 1, 0, 0 }, { &data, Vector3f(1, 0, 0), 2, 2, 1, 0 } };
    std::vector<BillboardVertex> vertices(data.vertices.size() * 2);
    std::vector<uint16_t> indices(data.indices.size() * 2);
    TransformBillboards(vertices.data(), indices.data(), data, instances, 0, 0, 2);
}
void WriteLineGeometry(LineRenderer& line)
{
    line.AwakeFromLoad(kDidLoadFromDisk);
    AABB bounds;
    line.GetWorldAABB(bounds);
    const int count = line.GetVertexCount();
    if (count < 2 || size_t(count) * 2 > kMaxWrittenVertices)
        return;
    std::vector<Vector3f> points(static_cast<size_t>(count));
    for (int index = 0; index < count; ++index)
        points[size_t(index)] = line.GetPosition(index);
    std::vector<LineVertex> vertices(size_t(count) * 2);
    MinMaxAABB built;
    LineParameters parameters = line.GetParameters();
    parameters.output = vertices.data();
    parameters.bounds = &built;
    parameters.toCamera.SetTranslate(Vector3f(0, 0, 10));
    Build3DLine(parameters, points.data(), count);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    FuzzInput input(data, size);
    const int form = input.TakeByte() % kFuzzFormCount;
    const int kind = input.TakeByte() % 3;
    if (kind == 2)
    {
        LineRenderer* line = VELTO_NEW(LineRenderer, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(line);
        line->Reset();
        FuzzReadObjectInForm(*line, form, input.Rest(), input.RestSize());
        WriteLineGeometry(*line);
        DestroySingleObject(line);
    }
    else if (kind == 1)
    {
        BillboardAsset* asset = VELTO_NEW(BillboardAsset, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(asset);
        asset->Reset();
        FuzzReadObjectInForm(*asset, form, input.Rest(), input.RestSize());
        WriteBillboardGeometry(*asset);
        DestroySingleObject(asset);
    }
    else
    {
        Sprite* sprite = VELTO_NEW(Sprite, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(sprite);
        FuzzReadObjectInForm(*sprite, form, input.Rest(), input.RestSize());
        WriteSpriteGeometry(*sprite);
        DestroySingleObject(sprite);
    }
    return 0;
}
