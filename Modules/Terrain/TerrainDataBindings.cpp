// The internal calls of the managed terrain data asset.
#include "TerrainDataBindings.gen.h"

#include "Modules/Terrain/TerrainPrototypeConversion.h"
#include "Modules/Terrain/TerrainScriptingClasses.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
typedef ReadOnlyScriptingObjectOfType<TerrainData> TerrainDataArg;

const char kHeightsOutOfBounds[] = "Trying to access out-of-bounds terrain height information.";

// A rectangle of samples inside the heightmap; sums are taken wide so large arguments cannot wrap.
bool HeightRectangleInside(const Heightmap& heightmap, int xBase, int yBase, int width, int height)
{
    const int64_t xEnd = static_cast<int64_t>(xBase) + width;
    const int64_t yEnd = static_cast<int64_t>(yBase) + height;
    return xBase >= 0 && yBase >= 0 && width >= 0 && height >= 0 && xEnd <= heightmap.GetWidth()
        && yEnd <= heightmap.GetDepth();
}

// The elements of a managed array holding at least count of them, else null with the argument
// exception pending.
template<class T>
const T* ElementsForRectangle(MonoArray* array, int64_t count, const char* what)
{
    const uint64_t length = array != nullptr ? scripting_array_length(array) : 0;
    if (count > 0 && length < static_cast<uint64_t>(count))
    {
        Scripting::RaiseArgumentException("The %s array holds %llu values, fewer than the rectangle's %lld", what,
            static_cast<unsigned long long>(length), static_cast<long long>(count));
        return nullptr;
    }
    return length > 0 ? reinterpret_cast<const T*>(scripting_array_element_ptr(array, 0, sizeof(T))) : nullptr;
}

// Refuses, before anything changes, a rectangle outside the grid or an array too short for it.
void SetHeightsChecked(TerrainDataArg self, int xBase, int yBase, int width, int height, MonoArray* heights, bool delay)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return;
    Heightmap& heightmap = data->GetHeightmap();
    if (!HeightRectangleInside(heightmap, xBase, yBase, width, height))
    {
        Scripting::RaiseArgumentException(kHeightsOutOfBounds);
        return;
    }
    const int64_t count = static_cast<int64_t>(width) * height;
    const float* values = ElementsForRectangle<float>(heights, count, "heights");
    if (count > 0 && values == nullptr)
        return;
    heightmap.SetHeights(xBase, yBase, width, height, values, delay);
    if (!delay)
        data->GetTreeDatabase().RecalculateTreePositions();
}

// The stored tree of the index, or null with the out-of-range exception pending.
const TreeInstance* StoredTree(TerrainData& data, int index)
{
    const std::vector<TreeInstance>& instances = data.GetTreeInstances();
    if (index < 0 || static_cast<size_t>(index) >= instances.size())
    {
        Scripting::RaiseOutOfRangeException("index");
        return nullptr;
    }
    return &instances[static_cast<size_t>(index)];
}
} // namespace

void TerrainData_CUSTOM_Internal_Create(ScriptingObjectOfType<TerrainData> terrainData)
{
    TerrainData* data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(data);
    data->Reset();
    data->GetHeightmap().SetResolution(0);
    Scripting::ConnectScriptingWrapperToObject(terrainData.GetScriptingObject(), data);
    data->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

// ---- heights ----

// A rectangle of negative size is refused like one outside the grid: no array can be made for it.
MonoArray* TerrainData_CUSTOM_GetHeights(TerrainDataArg self, int xBase, int yBase, int width, int height)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return nullptr;
    const Heightmap& heightmap = data->GetHeightmap();
    if (!HeightRectangleInside(heightmap, xBase, yBase, width, height))
    {
        Scripting::RaiseArgumentException(kHeightsOutOfBounds);
        return nullptr;
    }
    MonoArray* array = scripting_array_new_2d(mono_get_single_class(), sizeof(float), height, width);
    if (width > 0 && height > 0)
        heightmap.GetHeights(xBase, yBase, width, height,
            reinterpret_cast<float*>(scripting_array_element_ptr(array, 0, sizeof(float))));
    return array;
}
void TerrainData_CUSTOM_Internal_SetHeights(
    TerrainDataArg self, int xBase, int yBase, int width, int height, MonoArray* heights)
{
    SetHeightsChecked(self, xBase, yBase, width, height, heights, false);
}
void TerrainData_CUSTOM_Internal_SetHeightsDelayLOD(
    TerrainDataArg self, int xBase, int yBase, int width, int height, MonoArray* heights)
{
    SetHeightsChecked(self, xBase, yBase, width, height, heights, true);
}
int TerrainData_CUSTOM_GetAdjustedSize(TerrainDataArg self, int size)
{
    return self.GetReference() != nullptr ? Heightmap::GetAdjustedSize(size) : 0;
}

// ---- waving grass and the detail grid ----

// Patches per side times samples per patch, the same along both axes.
int TerrainData_Get_Custom_PropDetailWidth(TerrainDataArg self)
{
    TerrainData* data = self.GetReference();
    return data != nullptr ? data->GetDetailDatabase().m_PatchCount * data->GetDetailDatabase().m_PatchSamples : 0;
}
int TerrainData_Get_Custom_PropDetailHeight(TerrainDataArg self)
{
    return TerrainData_Get_Custom_PropDetailWidth(self);
}
int TerrainData_Get_Custom_PropDetailResolution(TerrainDataArg self)
{
    return TerrainData_Get_Custom_PropDetailWidth(self);
}
void TerrainData_CUSTOM_RefreshPrototypes(TerrainDataArg self)
{
    if (TerrainData* data = self.GetReference())
    {
        data->GetDetailDatabase().RefreshPrototypes();
        data->GetTreeDatabase().RefreshPrototypes();
    }
}

MonoArray* TerrainData_Get_Custom_PropDetailPrototypes(TerrainDataArg self)
{
    TerrainData* data = self.GetReference();
    return data != nullptr ? PrototypesToMono(data->GetDetailDatabase().m_DetailPrototypes) : nullptr;
}
void TerrainData_Set_Custom_PropDetailPrototypes(TerrainDataArg self, MonoArray* value)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return;
    std::vector<DetailPrototype> prototypes;
    if (PrototypesToCpp(value, prototypes))
        data->GetDetailDatabase().SetDetailPrototypes(prototypes);
}
MonoArray* TerrainData_CUSTOM_GetSupportedLayers(
    TerrainDataArg self, int xBase, int yBase, int totalWidth, int totalHeight)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return nullptr;
    const DetailDatabase& details = data->GetDetailDatabase();
    const int count = details.GetSupportedLayers(xBase, yBase, totalWidth, totalHeight, nullptr);
    MonoArray* array = scripting_array_new(mono_get_int32_class(), sizeof(int), count > 0 ? count : 0);
    if (count > 0)
        details.GetSupportedLayers(xBase, yBase, totalWidth, totalHeight,
            reinterpret_cast<int*>(scripting_array_element_ptr(array, 0, sizeof(int))));
    return array;
}
// A negative size is refused as the alphamap read refuses it: no array can be made for it.
MonoArray* TerrainData_CUSTOM_GetDetailLayer(
    TerrainDataArg self, int xBase, int yBase, int width, int height, int layer)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return nullptr;
    if (width < 0 || height < 0)
    {
        Scripting::RaiseArgumentException("Invalid argument for GetDetailLayer");
        return nullptr;
    }
    MonoArray* array = scripting_array_new_2d(mono_get_int32_class(), sizeof(int), height, width);
    int* map = reinterpret_cast<int*>(scripting_array_element_ptr(array, 0, sizeof(int)));
    if (width > 0 && height > 0)
    {
        std::memset(map, 0, static_cast<size_t>(width) * static_cast<size_t>(height) * sizeof(int));
        data->GetDetailDatabase().GetLayer(xBase, yBase, width, height, layer, map);
    }
    return array;
}
// The array must hold width x height counts; a shorter one is refused before any change.
void TerrainData_CUSTOM_Internal_SetDetailLayer(
    TerrainDataArg self, int xBase, int yBase, int totalWidth, int totalHeight, int detailIndex, MonoArray* data)
{
    TerrainData* terrainData = self.GetReference();
    if (terrainData == nullptr || totalWidth <= 0 || totalHeight <= 0)
        return;
    const int* counts = ElementsForRectangle<int>(data, static_cast<int64_t>(totalWidth) * totalHeight, "detail");
    if (counts != nullptr)
        terrainData->GetDetailDatabase().SetLayer(xBase, yBase, totalWidth, totalHeight, detailIndex, counts);
}

// ---- trees ----

// Instances travel as raw bytes: the managed record is the native one.
MonoArray* TerrainData_Get_Custom_PropTreeInstances(TerrainDataArg self)
{
    TerrainData* data = self.GetReference();
    MonoClass* klass = GetTerrainScriptingClasses().treeInstance;
    if (data == nullptr || klass == nullptr)
        return nullptr;
    const std::vector<TreeInstance>& instances = data->GetTreeInstances();
    MonoArray* array = scripting_array_new(klass, sizeof(TreeInstance), instances.size());
    if (!instances.empty())
        std::memcpy(scripting_array_element_ptr(array, 0, sizeof(TreeInstance)), instances.data(),
            instances.size() * sizeof(TreeInstance));
    return array;
}
void TerrainData_Set_Custom_PropTreeInstances(TerrainDataArg self, MonoArray* value)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return;
    if (value == nullptr)
    {
        Scripting::RaiseNullExceptionObject(nullptr);
        return;
    }
    std::vector<TreeInstance>& instances = data->GetTreeInstances();
    instances.resize(scripting_array_length(value));
    if (!instances.empty())
        std::memcpy(instances.data(), scripting_array_element_ptr(value, 0, sizeof(TreeInstance)),
            instances.size() * sizeof(TreeInstance));
    data->GetTreeDatabase().UpdateTreeInstances();
}
void TerrainData_CUSTOM_INTERNAL_CALL_GetTreeInstance(TerrainDataArg self, int index, TreeInstance& instance)
{
    TerrainData* data = self.GetReference();
    if (const TreeInstance* stored = data != nullptr ? StoredTree(*data, index) : nullptr)
        instance = *stored;
}
// Only the look of a stored tree may change: its kind and place stay.
void TerrainData_CUSTOM_INTERNAL_CALL_SetTreeInstance(TerrainDataArg self, int index, const TreeInstance& instance)
{
    TerrainData* data = self.GetReference();
    const TreeInstance* found = data != nullptr ? StoredTree(*data, index) : nullptr;
    if (found == nullptr)
        return;
    const TreeInstance& stored = *found;
    if (stored.prototypeIndex != instance.prototypeIndex)
    {
        Scripting::RaiseArgumentException("Cannot change the tree prototype.");
        return;
    }
    if (stored.position.x != instance.position.x || stored.position.y != instance.position.y
        || stored.position.z != instance.position.z)
    {
        Scripting::RaiseArgumentException("Cannot change the tree position.");
        return;
    }
    data->GetTreeDatabase().SetTree(index, instance);
}
MonoArray* TerrainData_Get_Custom_PropTreePrototypes(TerrainDataArg self)
{
    TerrainData* data = self.GetReference();
    return data != nullptr ? PrototypesToMono(data->GetTreePrototypes()) : nullptr;
}
void TerrainData_Set_Custom_PropTreePrototypes(TerrainDataArg self, MonoArray* value)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return;
    std::vector<TreePrototype> prototypes;
    if (PrototypesToCpp(value, prototypes))
        data->GetTreeDatabase().SetTreePrototypes(prototypes);
}
// ---- splat maps ----

MonoArray* TerrainData_CUSTOM_GetAlphamaps(TerrainDataArg self, int x, int y, int width, int height)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return nullptr;
    if (x < 0 || y < 0 || width < 0 || height < 0)
    {
        Scripting::RaiseArgumentException("Invalid argument for GetAlphaMaps");
        return nullptr;
    }
    SplatDatabase& splats = data->GetSplatDatabase();
    const int layers = static_cast<int>(splats.GetSplatPrototypes().size());
    MonoArray* array = scripting_array_new_3d(mono_get_single_class(), sizeof(float), height, width, layers);
    if (width > 0 && height > 0 && layers > 0)
        splats.GetAlphamaps(
            x, y, width, height, reinterpret_cast<float*>(scripting_array_element_ptr(array, 0, sizeof(float))));
    return array;
}

// The map must hold width x height x layers values; a shorter one is refused before any change.
void TerrainData_CUSTOM_Internal_SetAlphamaps(TerrainDataArg self, int x, int y, int width, int height, MonoArray* map)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return;
    SplatDatabase& splats = data->GetSplatDatabase();
    if (width <= 0 || height <= 0)
        return;
    const int64_t count
        = static_cast<int64_t>(width) * height * static_cast<int64_t>(splats.GetSplatPrototypes().size());
    const float* values = ElementsForRectangle<float>(map, count, "alphamap");
    if (count > 0 && values == nullptr)
        return;
    splats.SetAlphamaps(x, y, width, height, values);
}

MonoArray* TerrainData_Get_Custom_PropSplatPrototypes(TerrainDataArg self)
{
    TerrainData* data = self.GetReference();
    return data != nullptr ? PrototypesToMono(data->GetSplatDatabase().GetSplatPrototypes()) : nullptr;
}
void TerrainData_Set_Custom_PropSplatPrototypes(TerrainDataArg self, MonoArray* value)
{
    TerrainData* data = self.GetReference();
    if (data == nullptr)
        return;
    std::vector<SplatPrototype> prototypes;
    if (PrototypesToCpp(value, prototypes))
        data->GetSplatDatabase().SetSplatPrototypes(prototypes);
}

// ---- trees added and removed ----

int TerrainData_CUSTOM_INTERNAL_CALL_RemoveTrees(
    TerrainDataArg self, const Vector2fIcall& position, float radius, int prototypeIndex)
{
    TerrainData* data = self.GetReference();
    return data != nullptr
        ? data->GetTreeDatabase().RemoveTrees(Vector2f(position.x, position.y), radius, prototypeIndex)
        : 0;
}
