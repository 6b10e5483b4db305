// Mesh: vertex attributes, indices and sub-meshes, bounds, skinning data, blend shapes and mesh
// combination, with the readability rule that guards every attribute and index call.
#include "GraphicsBindings.gen.h"

#include "Runtime/Bindings/BoundObjectAccess.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Bindings/ScriptingListData.h"
#include "Runtime/Bindings/ScriptingObjectCreation.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Meshes/Mesh/BlendShapes.h"
#include "Runtime/Meshes/Mesh/MeshSkinningData.h"
#include "Runtime/Meshes/Processing/CombineMeshes.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <algorithm>

namespace
{
typedef ReadOnlyScriptingObjectOfType<Mesh> MeshArg;

// Logs the call's message with the mesh's name when scripts may not read or write it.
bool CanAccess(const Mesh& mesh, const char* format)
{
    if (mesh.CanAccessFromScript())
        return true;
    ErrorStringMsg(format, mesh.GetName());
    return false;
}

// The mesh when it exists and may be accessed; null otherwise (an exception or error pending).
Mesh* AccessibleMesh(MeshArg self, const char* format)
{
    Mesh* mesh = self.GetReference();
    return mesh != nullptr && CanAccess(*mesh, format) ? mesh : nullptr;
}

template<class T>
const T* MeshListData(const ScriptingListData& list)
{
    return list.size > 0 ? Scripting::GetScriptingArrayStart<T>(list.items) : nullptr;
}

// A new array of vertex-count elements filled by extract, or an empty one when the channel is absent.
template<class T, class Extract>
MonoArray* ChannelArray(const Mesh& mesh, int channel, MonoClass* klass, Extract extract)
{
    if (!mesh.HasChannel(channel))
        return CreateEmptyStructArray(klass);
    MonoArray* array = scripting_array_new(klass, static_cast<int>(sizeof(T)), mesh.GetVertexCount());
    extract(Scripting::GetScriptingArrayStart<T>(array));
    return array;
}

MonoArray* IndexArray(const dynamic_array<uint32_t>& indices)
{
    return CreateScriptingArray(
        indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()), mono_get_int32_class());
}

const char kVerticesError[] = "Not allowed to access vertices on mesh '%s'";
const char kNormalsError[] = "Not allowed to access normals on mesh '%s'";
const char kTangentsError[] = "Not allowed to access tangents on mesh '%s'";
const char kUvError[] = "Not allowed to access uv on mesh '%s'";
const char kColorsError[] = "Not allowed to access colors on mesh '%s'";
const char kTrianglesError[] = "Not allowed to access triangles on mesh '%s'";

MonoArray* GetUv(MeshArg self, int set)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return nullptr;
    MonoClass* klass = GetCoreScriptingClasses().vector2;
    if (!CanAccess(*mesh, kUvError))
        return CreateEmptyStructArray(klass);
    return ChannelArray<Vector2fIcall>(*mesh, kShaderChannelTexCoord0 + set, klass,
        [&](Vector2fIcall* out) { mesh->ExtractUvArray(set, &out->x, 2); });
}

void SetUv(MeshArg self, int set, MonoArray* values)
{
    if (Mesh* mesh = AccessibleMesh(self, kUvError))
        mesh->SetUv(set, ScriptingArrayElements<float>(values), 2, values != nullptr ? ScriptingArrayCount(values) : 0);
}

// Bytes per element of a texture-coordinate array of the dimension; 0 for one outside 2 to 4.
int UvElementSize(int dimension)
{
    return dimension >= 2 && dimension <= 4 ? dimension * static_cast<int>(sizeof(float)) : 0;
}

bool CheckBlendShapeIndex(const BlendShapeData& data, int index)
{
    if (index >= 0 && index < static_cast<int>(data.channels.size()))
        return true;
    Scripting::RaiseArgumentException("Blend shape index out of range.");
    return false;
}

bool CheckBlendShapeFrame(const BlendShapeData& data, int index, int frame)
{
    if (!CheckBlendShapeIndex(data, index))
        return false;
    if (frame >= 0 && frame < data.channels[index].frameCount)
        return true;
    Scripting::RaiseArgumentException("Blend shape frame index out of range.");
    return false;
}

// The delta arrays must all hold one element per vertex; the optional ones may be null.
bool DeltaSizesMatch(int vertexCount, MonoArray* vertices, MonoArray* normals, MonoArray* tangents)
{
    return ScriptingArrayCount(vertices) == vertexCount
        && (normals == nullptr || ScriptingArrayCount(normals) == vertexCount)
        && (tangents == nullptr || ScriptingArrayCount(tangents) == vertexCount);
}

Mesh* MeshFromInstanceID(int instanceID)
{
    return instanceID != 0 ? static_cast<Mesh*>(PPtr<Mesh>(instanceID)) : nullptr;
}

// The managed CombineInstance and the two static-batching records, field for field.
struct ScriptingCombineInstance
{
    int meshInstanceID;
    int subMeshIndex;
    Matrix4x4f transform;
};
struct ScriptingMeshInstance
{
    int meshInstanceID;
    int rendererInstanceID;
    int additionalVertexStreamsMeshInstanceID;
    Matrix4x4f transform;
    Vector4f lightmapScaleOffset;
    Vector4f realtimeLightmapScaleOffset;
};
struct ScriptingSubMeshInstance
{
    int meshInstanceID;
    int vertexOffset;
    int gameObjectInstanceID;
    int subMeshIndex;
    Matrix4x4f transform;
};

template<class Mirror, class Convert>
void ConvertStructArray(MonoArray* array, CombineInstances& out, Convert convert)
{
    const int count = ScriptingArrayCount(array);
    out.resize_initialized(count, CombineInstance());
    const Mirror* mirrors = ScriptingArrayElements<Mirror>(array);
    for (int index = 0; index < count; ++index)
        convert(mirrors[index], out[index]);
}
} // namespace

// ---- creation and state ----
void Mesh_CUSTOM_Internal_Create(ScriptingObjectOfType<Mesh> mono)
{
    CreateNativeForScript<Mesh>(mono.GetScriptingObject());
}
void Mesh_CUSTOM_Optimize(MeshArg) { }
void Mesh_CUSTOM_MarkDynamic(MeshArg self)
{
    Mesh* mesh = self.GetReference();
    if (mesh != nullptr && mesh->CanAccessFromScript())
        mesh->MarkDynamic();
}
void Mesh_CUSTOM_UploadMeshData(MeshArg self, bool markNoLongerReadable)
{
    Mesh* mesh = self.GetReference();
    if (mesh != nullptr && mesh->CanAccessFromScript())
        mesh->UploadMeshData(markNoLongerReadable);
}
void Mesh_Set_Custom_PropSubMeshCount(MeshArg self, int value)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return;
    if (value < 0)
    {
        ErrorString("subMeshCount can't be set to negative value");
        return;
    }
    mesh->SetSubMeshCount(static_cast<unsigned>(value), true);
}
int Mesh_CUSTOM_GetTopology(MeshArg self, int submesh)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return 0;
    if (static_cast<unsigned>(submesh) >= static_cast<unsigned>(mesh->GetSubMeshCount()))
    {
        ErrorString("Failed getting topology. Submesh index is out of bounds.");
        return 0;
    }
    return mesh->GetSubMesh(submesh).topology;
}
void Mesh_CUSTOM_RecalculateBounds(MeshArg self)
{
    if (Mesh* mesh = AccessibleMesh(self, "Not allowed to call RecalculateBounds() on mesh '%s'"))
        mesh->RecalculateBounds();
}
void Mesh_CUSTOM_RecalculateNormals(MeshArg self)
{
    if (Mesh* mesh = AccessibleMesh(self, "Not allowed to call RecalculateNormals() on mesh '%s'"))
        mesh->RecalculateNormals();
}

// ---- vertex attributes ----
// A getter's answer on a mesh scripts may not read: an empty array, or null with the null-object
// exception pending.
#define VELTO_MESH_CHANNEL_GETTER(Name, Error, Element, ClassField, Channel, Extract)                                  \
    MonoArray* Mesh_Get_Custom_Prop##Name(MeshArg self)                                                                \
    {                                                                                                                  \
        Mesh* mesh = self.GetReference();                                                                              \
        if (mesh == nullptr)                                                                                           \
            return nullptr;                                                                                            \
        MonoClass* klass = GetCoreScriptingClasses().ClassField;                                                       \
        if (!CanAccess(*mesh, Error))                                                                                  \
            return CreateEmptyStructArray(klass);                                                                      \
        return ChannelArray<Element>(*mesh, Channel, klass, [mesh](Element* out) { mesh->Extract(out); });             \
    }
#define VELTO_MESH_CHANNEL_SETTERS(Name, Error, Element, Setter)                                                       \
    void Mesh_Set_Custom_Prop##Name(MeshArg self, MonoArray* value)                                                    \
    {                                                                                                                  \
        if (Mesh* mesh = AccessibleMesh(self, Error))                                                                  \
            mesh->Setter(ScriptingArrayElements<Element>(value), ScriptingArrayCount(value));                          \
    }                                                                                                                  \
    void Mesh_CUSTOM_Set##Name##Internal(MeshArg self, MonoObject* list)                                               \
    {                                                                                                                  \
        if (Mesh* mesh = AccessibleMesh(self, Error))                                                                  \
        {                                                                                                              \
            const ScriptingListData data = ReadScriptingList(list);                                                    \
            mesh->Setter(MeshListData<Element>(data), data.size);                                                      \
        }                                                                                                              \
    }

VELTO_MESH_CHANNEL_GETTER(Vertices, kVerticesError, Vector3f, vector3, kShaderChannelVertex, ExtractVertexArray)
VELTO_MESH_CHANNEL_GETTER(Normals, kNormalsError, Vector3f, vector3, kShaderChannelNormal, ExtractNormalArray)
VELTO_MESH_CHANNEL_GETTER(Tangents, kTangentsError, Vector4f, vector4, kShaderChannelTangent, ExtractTangentArray)
VELTO_MESH_CHANNEL_GETTER(Colors, kColorsError, ColorRGBAf, color, kShaderChannelColor, ExtractColorArray)
VELTO_MESH_CHANNEL_GETTER(Colors32, kColorsError, ColorRGBA32, color32, kShaderChannelColor, ExtractColorArray)
VELTO_MESH_CHANNEL_SETTERS(Vertices, kVerticesError, Vector3f, SetVertices)
VELTO_MESH_CHANNEL_SETTERS(Normals, kNormalsError, Vector3f, SetNormals)
VELTO_MESH_CHANNEL_SETTERS(Tangents, kTangentsError, Vector4f, SetTangents)
VELTO_MESH_CHANNEL_SETTERS(Colors, kColorsError, ColorRGBAf, SetColors)
VELTO_MESH_CHANNEL_SETTERS(Colors32, kColorsError, ColorRGBA32, SetColors)
#undef VELTO_MESH_CHANNEL_GETTER
#undef VELTO_MESH_CHANNEL_SETTERS

MonoObject* Mesh_CUSTOM_ExtractListData(MonoObject* list)
{
    return reinterpret_cast<MonoObject*>(ReadScriptingList(list).items);
}
// The managed helpers size their list's array before they call this; a size the array cannot
// hold (or a missing list) would let the list read past it, so it is refused here as well.
void Mesh_CUSTOM_ResizeList(MonoObject* list, int size)
{
    if (list == nullptr)
    {
        Scripting::RaiseNullExceptionObject(list);
        return;
    }
    if (!SetScriptingListSize(list, size))
        Scripting::RaiseArgumentException(
            "List of %d elements cannot be given size %d", static_cast<int>(ReadScriptingList(list).size), size);
}

// ---- texture coordinates ----
#define VELTO_MESH_UV_CALLS(Name, Set)                                                                                 \
    MonoArray* Mesh_Get_Custom_Prop##Name(MeshArg self)                                                                \
    {                                                                                                                  \
        return GetUv(self, Set);                                                                                       \
    }                                                                                                                  \
    void Mesh_Set_Custom_Prop##Name(MeshArg self, MonoArray* value)                                                    \
    {                                                                                                                  \
        SetUv(self, Set, value);                                                                                       \
    }
VELTO_MESH_UV_CALLS(Uv, 0)
VELTO_MESH_UV_CALLS(Uv2, 1)
VELTO_MESH_UV_CALLS(Uv3, 2)
VELTO_MESH_UV_CALLS(Uv4, 3)
#undef VELTO_MESH_UV_CALLS

void Mesh_CUSTOM_SetUVsInternal(MeshArg self, MonoObject* uvs, int channel, int dim, int arraySize)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || UvElementSize(dim) == 0 || !CanAccess(*mesh, kUvError))
        return;
    MonoArray* array = reinterpret_cast<MonoArray*>(uvs);
    const int count = std::min(std::max(arraySize, 0), ScriptingArrayCount(array));
    mesh->SetUv(channel, array != nullptr && count > 0 ? ScriptingArrayElements<float>(array) : nullptr, dim, count);
}
// Writes vertex-count elements; an array too short for them is left untouched, since writing
// would run past its end.
void Mesh_CUSTOM_GetUVsInternal(MeshArg self, MonoObject* uvs, int channel, int dim)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || UvElementSize(dim) == 0)
        return;
    MonoArray* array = reinterpret_cast<MonoArray*>(uvs);
    if (array == nullptr)
    {
        Scripting::RaiseNullExceptionObject(nullptr);
        return;
    }
    if (ScriptingArrayCount(array) < static_cast<int>(mesh->GetVertexCount()))
        return;
    mesh->ExtractUvArray(channel, Scripting::GetScriptingArrayStart<float>(array), dim);
}
bool Mesh_CUSTOM_CheckCanAccessUVChannel(MeshArg self, int channel)
{
    Mesh* mesh = AccessibleMesh(self, kUvError);
    return mesh != nullptr && channel >= 0 && channel < 4 && mesh->HasChannel(kShaderChannelTexCoord0 + channel);
}

// ---- indices ----
MonoArray* Mesh_Get_Custom_PropTriangles(MeshArg self)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return nullptr;
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    if (CanAccess(*mesh, kTrianglesError))
        mesh->GetTriangles(indices);
    return IndexArray(indices);
}
void Mesh_Set_Custom_PropTriangles(MeshArg self, MonoArray* value)
{
    Mesh* mesh = AccessibleMesh(self, kTrianglesError);
    if (mesh == nullptr)
        return;
    mesh->SetSubMeshCount(1, true);
    mesh->SetIndices(ScriptingArrayElements<uint32_t>(value), ScriptingArrayCount(value), 0, kPrimitiveTriangles);
}
MonoArray* Mesh_CUSTOM_GetTriangles(MeshArg self, int submesh)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return nullptr;
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    if (CanAccess(*mesh, "Not allowed to call GetTriangles() on mesh '%s'"))
        mesh->GetTriangles(indices, submesh);
    return IndexArray(indices);
}
void Mesh_CUSTOM_SetTriangles(MeshArg self, MonoArray* triangles, int submesh)
{
    if (Mesh* mesh = AccessibleMesh(self, "Not allowed to call SetTriangles() on mesh '%s'"))
        mesh->SetIndices(
            ScriptingArrayElements<uint32_t>(triangles), ScriptingArrayCount(triangles), submesh, kPrimitiveTriangles);
}
void Mesh_CUSTOM_SetTrianglesInternal(MeshArg self, MonoObject* triangles, int submesh)
{
    if (Mesh* mesh = AccessibleMesh(self, "Not allowed to call SetTriangles() on mesh '%s'"))
    {
        const ScriptingListData data = ReadScriptingList(triangles);
        mesh->SetIndices(MeshListData<uint32_t>(data), data.size, submesh, kPrimitiveTriangles);
    }
}
MonoArray* Mesh_CUSTOM_GetIndices(MeshArg self, int submesh)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return nullptr;
    dynamic_array<uint32_t> indices(kMemTempAlloc);
    if (CanAccess(*mesh, "Not allowed to call GetIndices() on mesh '%s'"))
        mesh->GetIndices(indices, submesh);
    return IndexArray(indices);
}
void Mesh_CUSTOM_SetIndices(MeshArg self, MonoArray* indices, int topology, int submesh)
{
    if (Mesh* mesh = AccessibleMesh(self, "Not allowed to call SetIndices() on mesh '%s'"))
        mesh->SetIndices(ScriptingArrayElements<uint32_t>(indices), ScriptingArrayCount(indices), submesh, topology);
}

// ---- skinning data ----
MonoArray* Mesh_Get_Custom_PropBindposes(MeshArg self)
{
    Mesh* mesh = self.GetReference();
    return mesh != nullptr ? VectorToScriptingStructArray(mesh->GetBindposes(), GetCoreScriptingClasses().matrix4x4)
                           : nullptr;
}
void Mesh_Set_Custom_PropBindposes(MeshArg self, MonoArray* value)
{
    if (Mesh* mesh = self.GetReference())
        mesh->SetBindposes(ScriptingArrayElements<Matrix4x4f>(value), ScriptingArrayCount(value));
}
MonoArray* Mesh_Get_Custom_PropBoneWeights(MeshArg self)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return nullptr;
    MonoClass* klass = GetCoreScriptingClasses().boneWeight;
    const dynamic_array<BoneInfluence>& weights = mesh->GetBoneWeights();
    if (weights.empty())
        return CreateEmptyStructArray(klass);
    return CreateScriptingArray(
        weights.data(), static_cast<int>(std::min<size_t>(weights.size(), mesh->GetVertexCount())), klass);
}
void Mesh_Set_Custom_PropBoneWeights(MeshArg self, MonoArray* value)
{
    if (Mesh* mesh = self.GetReference())
        mesh->SetBoneWeights(ScriptingArrayElements<BoneInfluence>(value), ScriptingArrayCount(value));
}

// ---- blend shapes ----
int Mesh_CUSTOM_GetBlendShapeIndex(MeshArg self, const ICallString& blendShapeName)
{
    Mesh* mesh = self.GetReference();
    return mesh != nullptr ? GetChannelIndex(mesh->GetBlendShapeData(), ICallStringToUTF8(blendShapeName).c_str()) : -1;
}
MonoString* Mesh_CUSTOM_GetBlendShapeName(MeshArg self, int shapeIndex)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || !CheckBlendShapeIndex(mesh->GetBlendShapeData(), shapeIndex))
        return nullptr;
    return ScriptingStringFromUTF8(GetChannelName(mesh->GetBlendShapeData(), shapeIndex));
}
int Mesh_CUSTOM_GetBlendShapeFrameCount(MeshArg self, int shapeIndex)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || !CheckBlendShapeIndex(mesh->GetBlendShapeData(), shapeIndex))
        return 0;
    return mesh->GetBlendShapeData().channels[shapeIndex].frameCount;
}
float Mesh_CUSTOM_GetBlendShapeFrameWeight(MeshArg self, int shapeIndex, int frameIndex)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || !CheckBlendShapeFrame(mesh->GetBlendShapeData(), shapeIndex, frameIndex))
        return 0.0f;
    const BlendShapeData& data = mesh->GetBlendShapeData();
    return data.fullWeights[data.channels[shapeIndex].frameIndex + frameIndex];
}
void Mesh_CUSTOM_GetBlendShapeFrameVertices(MeshArg self, int shapeIndex, int frameIndex, MonoArray* deltaVertices,
    MonoArray* deltaNormals, MonoArray* deltaTangents)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr || !CheckBlendShapeFrame(mesh->GetBlendShapeData(), shapeIndex, frameIndex))
        return;
    const int vertexCount = static_cast<int>(mesh->GetVertexCount());
    if (!DeltaSizesMatch(vertexCount, deltaVertices, deltaNormals, deltaTangents))
    {
        Scripting::RaiseArgumentException(
            "GetBlendShapeFrameVertices() output arrays size must match mesh vertex count");
        return;
    }
    const BlendShapeData& data = mesh->GetBlendShapeData();
    const BlendShape& frame = data.shapes[data.channels[shapeIndex].frameIndex + frameIndex];
    GetBlendShapeVertices(ScriptingArrayElements<Vector3f>(deltaVertices),
        ScriptingArrayElements<Vector3f>(deltaNormals), ScriptingArrayElements<Vector3f>(deltaTangents), data.vertices,
        frame, vertexCount);
}
void Mesh_CUSTOM_ClearBlendShapes(MeshArg self)
{
    if (Mesh* mesh = self.GetReference())
        ClearBlendShapes(mesh->GetWriteBlendShapeDataInternal());
}
void Mesh_CUSTOM_AddBlendShapeFrame(MeshArg self, const ICallString& shapeName, float frameWeight,
    MonoArray* deltaVertices, MonoArray* deltaNormals, MonoArray* deltaTangents)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return;
    const int vertexCount = static_cast<int>(mesh->GetVertexCount());
    if (!DeltaSizesMatch(vertexCount, deltaVertices, deltaNormals, deltaTangents))
    {
        Scripting::RaiseArgumentException("AddBlendShape() input arrays size must match mesh vertex count");
        return;
    }
    BlendShapeData& data = mesh->GetWriteBlendShapeDataInternal();
    const std::string name = ICallStringToUTF8(shapeName);
    // Every check comes before the first change: only the last channel takes more frames, in
    // increasing weight.
    int channel = static_cast<int>(data.channels.size());
    int firstFrame = 0;
    int frameCount = 1;
    if (!data.channels.empty())
    {
        const int found = GetChannelIndex(data, name.c_str());
        const BlendShapeChannel& last = data.channels.back();
        if (found == -1)
            firstFrame = last.frameIndex + last.frameCount;
        else if (found != channel - 1)
        {
            Scripting::RaiseArgumentException("Blend shape name already exists");
            return;
        }
        else
        {
            channel = found;
            firstFrame = last.frameIndex;
            frameCount = last.frameCount + 1;
            if (frameWeight <= data.fullWeights[last.frameIndex + last.frameCount - 1])
            {
                Scripting::RaiseArgumentException(
                    "Blend shape frame weight must be greather than previous frame weight");
                return;
            }
        }
    }
    const int frame = firstFrame + frameCount - 1;
    if (channel == static_cast<int>(data.channels.size()))
        data.channels.emplace_back();
    data.shapes.resize_initialized(frame + 1, BlendShape());
    data.fullWeights.resize_initialized(frame + 1, 0.0f);
    SetBlendShapeVertices(ScriptingArrayElements<Vector3f>(deltaVertices),
        ScriptingArrayElements<Vector3f>(deltaNormals), ScriptingArrayElements<Vector3f>(deltaTangents), data.vertices,
        data.shapes[frame], vertexCount);
    data.fullWeights[frame] = frameWeight;
    InitializeChannel(name.c_str(), firstFrame, frameCount, data.channels[channel]);
}

// ---- combination and static batching ----
void Mesh_CUSTOM_CombineMeshes(MeshArg self, MonoArray* combine, bool mergeSubMeshes, bool useMatrices)
{
    Mesh* mesh = self.GetReference();
    if (mesh == nullptr)
        return;
    CombineInstances instances(kMemTempAlloc);
    ConvertStructArray<ScriptingCombineInstance>(combine, instances,
        [](const ScriptingCombineInstance& in, CombineInstance& out)
        {
            out.mesh = MeshFromInstanceID(in.meshInstanceID);
            out.subMeshIndex = in.subMeshIndex;
            out.transform = in.transform;
        });
    CombineMeshes(instances, *mesh, mergeSubMeshes, useMatrices);
}
MonoObject* CombineInstance_CUSTOM_InternalGetMesh(int instanceID)
{
    return Scripting::ScriptingWrapperFor(MeshFromInstanceID(instanceID));
}
MonoObject* StaticBatchingUtility_CUSTOM_InternalCombineVertices(MonoArray* meshes, const ICallString& meshName)
{
    CombineInstances instances(kMemTempAlloc);
    ConvertStructArray<ScriptingMeshInstance>(meshes, instances,
        [](const ScriptingMeshInstance& in, CombineInstance& out)
        {
            out.mesh = MeshFromInstanceID(in.meshInstanceID);
            out.additionalStreamsMesh = MeshFromInstanceID(in.additionalVertexStreamsMeshInstanceID);
            out.transform = in.transform;
            out.lightmapScaleOffset = in.lightmapScaleOffset;
            out.realtimeLightmapScaleOffset = in.realtimeLightmapScaleOffset;
        });
    Mesh* combined = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(combined);
    combined->Reset();
    combined->AwakeFromLoad(kDefaultAwakeFromLoad);
    const std::string name = ICallStringToUTF8(meshName);
    CombineMeshVerticesForStaticBatching(instances, name.c_str(), *combined, true);
    return Scripting::ScriptingWrapperFor(combined);
}
// The managed caller passes the mesh the vertex half made; a missing one raises rather than being
// combined into.
void StaticBatchingUtility_CUSTOM_InternalCombineIndices(MonoArray* submeshes, ScriptingObjectOfType<Mesh> combinedMesh)
{
    Mesh* combined = combinedMesh.GetReference();
    if (combined == nullptr)
        return;
    CombineInstances instances(kMemTempAlloc);
    ConvertStructArray<ScriptingSubMeshInstance>(submeshes, instances,
        [](const ScriptingSubMeshInstance& in, CombineInstance& out)
        {
            out.mesh = MeshFromInstanceID(in.meshInstanceID);
            out.subMeshIndex = in.subMeshIndex;
            out.transform = in.transform;
            out.vertexOffset = static_cast<uint32_t>(in.vertexOffset);
        });
    CombineMeshIndicesForStaticBatching(instances, *combined, false, true);
    combined->SetKeepIndices(true);
    combined->SetIsReadable(false);
    combined->AwakeFromLoad(kDefaultAwakeFromLoad);
}

// ---- mesh filters ----
MonoObject* MeshFilter_Get_Custom_PropSharedMesh(ReadOnlyScriptingObjectOfType<MeshFilter> self)
{
    MeshFilter* filter = self.GetReference();
    return filter != nullptr ? Scripting::ScriptingWrapperFor(static_cast<Mesh*>(filter->GetSharedMesh())) : nullptr;
}
void MeshFilter_Set_Custom_PropSharedMesh(
    ReadOnlyScriptingObjectOfType<MeshFilter> self, ReadOnlyScriptingObjectOfType<Mesh> value)
{
    if (MeshFilter* filter = self.GetReference())
        filter->SetSharedMesh(value);
}
