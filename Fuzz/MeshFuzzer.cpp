// A mesh read from outside bytes. The first byte picks the reader: 0 and 1 the streamed readers in
// either byte order, 2 the safe reader over the mesh's own type tree, 3 the safe reader over a blob
// type tree (version 15) that comes first in the input. The mesh is then awakened on a recording
// device and every CPU reader runs over it: a bad input must end in a refusal or an empty or valid
// mesh, never a read outside the data.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <cstdlib>
#include <vector>

namespace
{
enum Form
{
    kFormStreamed,
    kFormStreamedSwapped,
    kFormSafe,
    kFormSafeStoredTree,
    kFormCount
};

RecordingGfxDevice& Device()
{
    static RecordingGfxDevice* s_Device = []
    {
        RecordingGfxDevice* device = new RecordingGfxDevice();
        SetGfxDevice(device);
        GetGraphicsCaps().vertexFormatMask = 0x86;
        return device;
    }();
    return *s_Device;
}

template<bool kSwap>
void ReadStreamed(Mesh& mesh, const uint8_t* data, size_t size)
{
    MemoryCacheReader source(data, size);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(kReadWriteFromSerializedFile | (kSwap ? kSwapEndianess : 0), kMemBaseObject);
    reader.GetCachedReader().InitRead(source, 0, size);
    mesh.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

void ReadSafe(Mesh& mesh, const TypeTree& tree, const uint8_t* data, size_t size)
{
    if (tree.Root().IsNull())
        return;
    MemoryCacheReader source(data, size);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, static_cast<long long>(size), kReadWriteFromSerializedFile, kMemBaseObject);
    reader.GetCachedReader().InitRead(source, 0, size);
    mesh.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

// Every reader of the mesh's data, as renderers, physics and scripts use them.
void RunReaders(Mesh& mesh)
{
    mesh.AwakeFromLoad(kDidLoadFromDisk);
    // A stored count of vertices without channels holds no bytes, however large it is; the arrays
    // below would only hold the reader's own copies, so such a count gets none.
    const unsigned n = mesh.GetVertexData().GetDataSize() >= mesh.GetVertexCount() ? mesh.GetVertexCount() : 0;
    std::vector<Vector3f> positions(n), normals(n);
    std::vector<Vector4f> tangents(n);
    std::vector<ColorRGBA32> colors(n);
    std::vector<float> uv(size_t(n) * 4);
    mesh.ExtractVertexArray(positions.data());
    mesh.ExtractNormalArray(normals.data());
    mesh.ExtractTangentArray(tangents.data());
    mesh.ExtractColorArray(colors.data());
    for (int set = 0; set < 4; ++set)
        mesh.ExtractUvArray(set, uv.data(), 4);
    mesh.GetCachedBonesBounds();
    mesh.RecalculateBounds();
    dynamic_array<uint32_t> triangles(kMemTempAlloc);
    mesh.GetTriangles(triangles);
    for (uint32_t index : triangles)
        if (index >= mesh.GetVertexCount())
            std::abort(); // awake left a sub-mesh naming a missing vertex
    mesh.CalculateTriangleCount();
    mesh.GetPrimitiveCount();
    MeshBuffers buffers;
    mesh.FillMeshBuffers(buffers, 0xFF, nullptr, false);
    VertexBufferData vertices;
    mesh.GetVertexBufferData(vertices);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeLoading();
    Device();
    FuzzInput input(data, size);
    const int form = input.TakeByte() % kFormCount;
    const uint8_t* cursor = input.Rest();
    const uint8_t* end = cursor + input.RestSize();

    Mesh* mesh = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(mesh);
    switch (form)
    {
    case kFormStreamed:
        ReadStreamed<false>(*mesh, cursor, static_cast<size_t>(end - cursor));
        break;
    case kFormStreamedSwapped:
        ReadStreamed<true>(*mesh, cursor, static_cast<size_t>(end - cursor));
        break;
    case kFormSafe:
    {
        TypeTree tree(kMemTypeTree);
        GenerateTypeTree(*mesh, &tree);
        ReadSafe(*mesh, tree, cursor, static_cast<size_t>(end - cursor));
        break;
    }
    default:
    {
        TypeTree tree(kMemTypeTree);
        if (!ReadTypeTree(tree, cursor, end, 15, false))
            break;
        ReadSafe(*mesh, tree, cursor, static_cast<size_t>(end - cursor));
        break;
    }
    }
    RunReaders(*mesh);
    DestroySingleObject(mesh);
    return 0;
}
