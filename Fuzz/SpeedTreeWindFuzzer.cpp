// A tree wind asset and a wind zone from outside bytes: the first byte picks the reader (0 and 1
// the streamed readers in either byte order, 2 the safe reader over the object's own type tree), a
// 16-bit big-endian length the asset's bytes; the rest are the zone's fields. The asset is
// awakened (its wind joins the wind manager) and its wind, with gusts, advanced over uneven
// frames; the zone blows on an active game object, first as it was read and then as the other
// mode, while trees near and far from it ask for their winds, their clocks follow and their sheets
// are filled, and the legacy trees' force is summed. Whatever the parameters, the tables, clocks
// and sheets stay the size they are and nothing is read outside them.
#include "Fuzz/FuzzSupport.h"

#include "Modules/Terrain/SpeedTreeWindAsset.h"
#include "Modules/Terrain/SpeedTreeWindManager.h"
#include "Modules/Terrain/WindZone.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Modules/Physics/ActiveGameObject.h"

namespace
{
volatile float s_Sink;

void SinkTable(const SpeedTreeWind& wind)
{
    for (int i = 0; i < SpeedTreeWind::kShaderTableSize; ++i)
        s_Sink = wind.GetShaderTable()[i];
}

void AdvanceAlone(SpeedTreeWindAsset& asset)
{
    SpeedTreeWind wind;
    wind.CopySettingsFrom(asset.m_Wind);
    wind.EnableGusting(true);
    wind.SetGustFrequency(asset.m_Wind.GetParams().m_fGustFrequency + 50.0f);
    const double steps[] = { 0.0, 0.016, 0.5, 0.0, 3.0, 0.033, 10.0 };
    double time = 0.0;
    for (int frame = 0; frame < 40; ++frame)
    {
        if (frame % 9 == 0)
            wind.SetDirectionAndStrength(Vector4f(frame % 2 == 0 ? 1.0f : -1.0f, 0.0f, 0.0f, 0.1f * (frame % 12)));
        wind.Advance(frame % 7 != 3, time += steps[frame % 7]);
        SinkTable(wind);
    }
    wind.Scale(asset.m_Wind.GetMaxBranchLength());
    float anchor[3];
    wind.ComputeWindAnchor(anchor);
    s_Sink = anchor[0] + anchor[1] + anchor[2];
}

void BlowOnTrees(SpeedTreeWindAsset& asset, WindZone& zone)
{
    SpeedTreeWindManager& manager = SpeedTreeWindManager::GetInstance();
    const AABB boxes[] = { AABB(Vector3f(0, 0, 0), Vector3f(1, 3, 1)), AABB(Vector3f(5, 0, 2), Vector3f(0, 0, 0)),
        AABB(Vector3f(500, 0, 0), Vector3f(2, 8, 2)), AABB(Vector3f(0, 0.75f, 0), Vector3f(0, 0, 0)) };
    const int kTrees = sizeof(boxes) / sizeof(boxes[0]);
    SpeedTreeLocalWind* locals[kTrees] = {};
    SpeedTreeWindTimes times[kTrees];
    ShaderPropertySheet full(kMemTerrain);
    ShaderPropertySheet global(kMemTerrain);
    manager.PrepareWindProperties(full, false);
    float time = manager.GetTime();
    for (int frame = 0; frame < 12; ++frame)
    {
        if (frame == 6)
            zone.m_Mode = zone.m_Mode == WindZone::kSpherical ? WindZone::kDirectional : WindZone::kSpherical;
        manager.Update(time += 0.25f);
        for (int tree = 0; tree < kTrees; ++tree)
        {
            const SpeedTreeWind* wind = manager.TickWind(times[tree], locals[tree], boxes[tree], &asset);
            manager.FillWindProperties(full, false, wind, times[tree]);
            const Vector4f force = WindManager::GetInstance().ComputeWindForce(boxes[tree]);
            s_Sink = force.x + force.w;
        }
        manager.FillGlobalWindOnlyPropertiesFrom(global, full);
    }
    for (SpeedTreeLocalWind* local : locals)
        manager.DeleteLocalWind(local);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInitializeClasses();
    SpeedTreeWindManager::StaticInitialize();
    FuzzInput input(data, size);
    const int form = input.TakeByte() % kFuzzFormCount;
    const size_t assetSize = input.TakeLength16();
    const uint8_t* fields = input.Rest() + assetSize;
    const size_t fieldsSize = input.RestSize() - assetSize;

    SpeedTreeWindAsset* asset = VELTO_NEW(SpeedTreeWindAsset, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(asset);
    FuzzReadObjectInForm(*asset, form, input.Rest(), assetSize);
    asset->AwakeFromLoad(kDidLoadFromDisk);
    AdvanceAlone(*asset);

    Velto::GameObject& holder = MakeActiveGameObject(Vector3f(0.0f, 0.0f, 0.0f));
    WindZone* zone = VELTO_NEW(WindZone, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(zone);
    zone->Reset();
    FuzzReadComponentFieldsInForm(*zone, form, fields, fieldsSize);
    holder.AddComponentInternal(zone);
    WindManager::GetInstance().Add(*zone);
    BlowOnTrees(*asset, *zone);

    WindManager::GetInstance().Remove(*zone);
    RemoveComponentFromGameObjectInternal(*zone);
    DestroySingleObject(zone);
    Velto::Transform* transform = holder.QueryComponentTransform();
    RemoveComponentFromGameObjectInternal(*transform);
    DestroySingleObject(transform);
    DestroySingleObject(&holder);
    DestroySingleObject(asset);
    return 0;
}
