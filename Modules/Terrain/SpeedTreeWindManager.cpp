#include "Modules/Terrain/SpeedTreeWindManager.h"

#include "Modules/Terrain/SpeedTreeWindAsset.h"
#include "Modules/Terrain/WindZone.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Allocator/MemoryPool.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>
#include <cstring>
#include <new>

const int SpeedTreeLocalWind::s_PoolSize = 20 * static_cast<int>(sizeof(SpeedTreeLocalWind));

SpeedTreeWindManager* SpeedTreeWindManager::s_Instance = nullptr;

namespace
{
typedef RavidoDev::FastPropertyName WindPropertyName;

// The sheet layout: "_WindEnabled" and the fifteen vectors of the shader table, in table order.
struct WindPropertyNames
{
    WindPropertyName enabled = WindPropertyName("_WindEnabled");
    WindPropertyName vectors[15]
        = { WindPropertyName("_ST_WindVector"), WindPropertyName("_ST_WindGlobal"), WindPropertyName("_ST_WindBranch"),
              WindPropertyName("_ST_WindBranchTwitch"), WindPropertyName("_ST_WindBranchWhip"),
              WindPropertyName("_ST_WindBranchAnchor"), WindPropertyName("_ST_WindBranchAdherences"),
              WindPropertyName("_ST_WindTurbulences"), WindPropertyName("_ST_WindLeaf1Ripple"),
              WindPropertyName("_ST_WindLeaf1Tumble"), WindPropertyName("_ST_WindLeaf1Twitch"),
              WindPropertyName("_ST_WindLeaf2Ripple"), WindPropertyName("_ST_WindLeaf2Tumble"),
              WindPropertyName("_ST_WindLeaf2Twitch"), WindPropertyName("_ST_WindFrondRipple") };
};

const WindPropertyNames& WindSheetNames()
{
    static const WindPropertyNames s_Names;
    return s_Names;
}

// The table groups a global-only sheet carries: the wind vector, the global motion and the
// adherences.
const int kWindGlobalOnlyGroups[] = { 0, 1, 6 };
const int kWindGlobalGroup = 1;

// Local winds are made by renderers on any thread that builds trees, so their blocks come from
// one locked pool.
struct SpeedTreeLocalWindPool
{
    Mutex mutex;
    MemoryPool* pool = nullptr;
};
SpeedTreeLocalWindPool s_LocalWindPool;

Vector4f WindTableGroup(const float* table, int group)
{
    return Vector4f(table[group * 4], table[group * 4 + 1], table[group * 4 + 2], table[group * 4 + 3]);
}

void InitializeSpeedTreeWind(void*)
{
    SpeedTreeWindManager::StaticInitialize();
}

void CleanupSpeedTreeWind(void*)
{
    SpeedTreeWindManager::StaticDestroy();
}

void SpeedTreeWindUpdateHook()
{
    if (SpeedTreeWindManager* manager = SpeedTreeWindManager::GetInstancePtr())
    {
        const TimeManager* time = GetTimeManagerPtr();
        manager->Update(time != nullptr ? static_cast<float>(time->GetCurTime()) : 0.0f);
    }
}

RegisterRuntimeInitializeAndCleanup s_SpeedTreeWindCallbacks(&InitializeSpeedTreeWind, &CleanupSpeedTreeWind, 1);
} // namespace

namespace
{
// The direction and strength a vector asks of a wind; false for a vector too short to have a
// direction, which leaves the wind its own.
bool DirectionAndStrength(const Vector3f& vector, Vector4f& request)
{
    const float length = Magnitude(vector);
    if (!(length > 0.000001f))
        return false;
    const Vector3f direction = vector / length;
    request = Vector4f(direction.x, direction.y, direction.z, length);
    return true;
}
} // namespace

void RequestWindVector(SpeedTreeWind& wind, const Vector3f& vector)
{
    Vector4f request;
    if (DirectionAndStrength(vector, request))
        wind.SetDirectionAndStrength(request);
    else
    {
        const Vector3f direction = wind.GetTargetDirection();
        wind.SetDirectionAndStrength(Vector4f(direction.x, direction.y, direction.z, 0.0f));
    }
}

namespace
{
// As RequestWindVector, for a local wind that remembers its last request: the same vector gives
// the same direction and strength, which need no square root or division again.
void RequestLocalWindVector(SpeedTreeLocalWind& local, const Vector3f& vector)
{
    if (local.m_HasRequest && std::memcmp(&local.m_RequestedVector, &vector, sizeof(Vector3f)) == 0)
    {
        local.m_Wind.SetDirectionAndStrength(local.m_RequestedDirectionAndStrength);
        return;
    }
    local.m_RequestedVector = vector;
    local.m_HasRequest = DirectionAndStrength(vector, local.m_RequestedDirectionAndStrength);
    if (local.m_HasRequest)
        local.m_Wind.SetDirectionAndStrength(local.m_RequestedDirectionAndStrength);
    else
        // No wind keeps the wind's own direction, which changes as it turns: nothing to remember.
        RequestWindVector(local.m_Wind, vector);
}
} // namespace

void SpeedTreeWindManager::StaticInitialize()
{
    if (s_Instance != nullptr)
        return;
    {
        Mutex::AutoLock lock(s_LocalWindPool.mutex);
        s_LocalWindPool.pool = VELTO_NEW(MemoryPool, kMemTerrain)(true, "SpeedTreeLocalWind",
            static_cast<int>(sizeof(SpeedTreeLocalWind)), SpeedTreeLocalWind::s_PoolSize, kMemTerrain,
            static_cast<int>(alignof(SpeedTreeLocalWind)));
    }
    s_Instance = VELTO_NEW(SpeedTreeWindManager, kMemTerrain)();
    gPlayerLoopCallbacks.slots[kPlayerLoopWindUpdate] = &SpeedTreeWindUpdateHook;
    WindSheetNames();
    for (int form = 0; form < 2; ++form)
    {
        ShaderPropertySheet zero(kMemTerrain);
        s_Instance->PrepareWindProperties(zero, form == 1);
        s_Instance->m_ZeroHash[form] = zero.ComputeHash();
    }
}

void SpeedTreeWindManager::StaticDestroy()
{
    if (gPlayerLoopCallbacks.slots[kPlayerLoopWindUpdate] == &SpeedTreeWindUpdateHook)
        gPlayerLoopCallbacks.slots[kPlayerLoopWindUpdate] = nullptr;
    VELTO_DELETE(s_Instance, kMemTerrain);
    s_Instance = nullptr;
    Mutex::AutoLock lock(s_LocalWindPool.mutex);
    VELTO_DELETE(s_LocalWindPool.pool, kMemTerrain);
    s_LocalWindPool.pool = nullptr;
}

SpeedTreeWindManager::SpeedTreeWindManager()
    : m_Zones(kMemTerrain)
    , m_ZoneChanges(1)
    , m_CachedGlobalWind(Vector3f::zero)
    , m_CachedGlobalWindTime(0.0f)
    , m_Time(0.0f)
    , m_ZeroHash { 0, 0 }
{
    m_GlobalWinds.reserve(1);
}

SpeedTreeWindManager::GlobalWind* SpeedTreeWindManager::FindGlobalWind(const SpeedTreeWind* wind)
{
    for (GlobalWind& entry : m_GlobalWinds)
        if (entry.wind == wind)
            return &entry;
    return nullptr;
}

void SpeedTreeWindManager::RegisterGlobalWind(SpeedTreeWind& wind)
{
    if (FindGlobalWind(&wind) != nullptr)
        return;
    wind.Advance(false, m_Time);
    if (m_GlobalWinds.size() == m_GlobalWinds.capacity())
        m_GlobalWinds.reserve(m_GlobalWinds.capacity() * 2);
    m_GlobalWinds.push_back(GlobalWind { &wind, false });
}

void SpeedTreeWindManager::UnregisterGlobalWind(SpeedTreeWind& wind)
{
    GlobalWind* entry = FindGlobalWind(&wind);
    if (entry != nullptr)
        m_GlobalWinds.erase(entry);
}

Vector3f SpeedTreeWindManager::GetCachedGlobalWindVector()
{
    if (m_CachedGlobalWindTime != m_Time)
    {
        m_CachedGlobalWind
            = WindManager::GetInstance().SumWindVectors(AABB(Vector3f::zero, Vector3f::zero), WindZone::kDirectional);
        m_CachedGlobalWindTime = m_Time;
    }
    return m_CachedGlobalWind;
}

SpeedTreeLocalWind* SpeedTreeWindManager::NewLocalWind()
{
    void* block;
    {
        Mutex::AutoLock lock(s_LocalWindPool.mutex);
        block = s_LocalWindPool.pool != nullptr ? s_LocalWindPool.pool->Allocate() : nullptr;
    }
    if (block == nullptr)
        return nullptr;
    std::memset(block, 0, sizeof(SpeedTreeLocalWind));
    return new (block) SpeedTreeLocalWind();
}

void SpeedTreeWindManager::DeleteLocalWind(SpeedTreeLocalWind* local)
{
    if (local == nullptr)
        return;
    SpeedTreeLocalWind** found = std::lower_bound(m_LocalWinds.begin(), m_LocalWinds.end(), local);
    if (found != m_LocalWinds.end() && *found == local)
        m_LocalWinds.erase(found);
    local->~SpeedTreeLocalWind();
    Mutex::AutoLock lock(s_LocalWindPool.mutex);
    if (s_LocalWindPool.pool != nullptr)
        s_LocalWindPool.pool->Deallocate(local);
}

SpeedTreeWind* SpeedTreeWindManager::GetWind(const AABB& bounds, SpeedTreeLocalWind*& local, SpeedTreeWindAsset* asset)
{
    const Vector3f global = GetCachedGlobalWindVector();
    GlobalWind* entry = asset != nullptr ? FindGlobalWind(&asset->m_Wind) : nullptr;
    if (entry != nullptr)
    {
        const bool active
            = entry->wind->GetTargetStrength() != 0.0f || entry->wind->InTransition() || global != Vector3f::zero;
        if (active)
            entry->m_NeedsUpdate = true;
        else
            entry = nullptr;
    }
    const Vector3f spherical = WindManager::GetInstance().SumWindVectors(bounds, WindZone::kSpherical);

    if (local == nullptr && spherical != Vector3f::zero)
    {
        local = NewLocalWind();
        if (local != nullptr)
        {
            if (entry != nullptr)
                local->m_Wind = *entry->wind;
            else if (asset != nullptr)
            {
                local->m_Wind.CopySettingsFrom(asset->m_Wind);
                local->m_Wind.Advance(true, m_Time);
            }
            RequestWindVector(local->m_Wind, global + spherical);
            m_LocalWinds.insert(std::lower_bound(m_LocalWinds.begin(), m_LocalWinds.end(), local), local);
        }
    }
    else if (local != nullptr)
    {
        local->m_Bounds = bounds;
        if (local->m_Wind.InTransition())
            local->m_NeedsUpdate = true;
        else
        {
            const Vector3f own = local->m_Wind.GetTargetDirection() * local->m_Wind.GetTargetStrength();
            if (SqrMagnitude(global - own) <= Vector3f::epsilon * Vector3f::epsilon)
            {
                // Nothing of its own is left: the tree follows the global wind again.
                DeleteLocalWind(local);
                local = nullptr;
            }
            else
                local->m_NeedsUpdate = true;
        }
    }
    if (local != nullptr)
        return &local->m_Wind;
    return entry != nullptr ? entry->wind : nullptr;
}

SpeedTreeWind* SpeedTreeWindManager::TickWind(
    SpeedTreeWindTimes& times, SpeedTreeLocalWind*& local, const AABB& bounds, SpeedTreeWindAsset* asset)
{
    SpeedTreeWind* wind = GetWind(bounds, local, asset);
    if (wind == nullptr)
        times = SpeedTreeWindTimes();
    else if (times.m_LastTime != m_Time)
    {
        times.m_LastTime = m_Time;
        wind->ComputeOscillationTimes(times.m_Times);
    }
    return wind;
}

void SpeedTreeWindManager::PrepareWindProperties(ShaderPropertySheet& sheet, bool globalOnly)
{
    const WindPropertyNames& names = WindSheetNames();
    sheet.Clear(true);
    sheet.ReservePropertyCount(globalOnly ? 4 : 16);
    sheet.AddNewProperty(names.enabled, ShaderPropertySheet::kPropFloat, sizeof(float), 0);
    if (globalOnly)
    {
        for (int group : kWindGlobalOnlyGroups)
            sheet.AddNewProperty(names.vectors[group], ShaderPropertySheet::kPropVector, sizeof(Vector4f), 0);
        return;
    }
    for (const WindPropertyName& name : names.vectors)
        sheet.AddNewProperty(name, ShaderPropertySheet::kPropVector, sizeof(Vector4f), 0);
}

void SpeedTreeWindManager::ZeroSheet(ShaderPropertySheet& sheet, bool globalOnly)
{
    const WindPropertyNames& names = WindSheetNames();
    const Vector4f zero(0.0f, 0.0f, 0.0f, 0.0f);
    sheet.SetFloat(names.enabled, 0.0f);
    if (globalOnly)
    {
        for (int group : kWindGlobalOnlyGroups)
            sheet.SetVector(names.vectors[group], zero);
        return;
    }
    for (const WindPropertyName& name : names.vectors)
        sheet.SetVector(name, zero);
}

void SpeedTreeWindManager::FillWindProperties(
    ShaderPropertySheet& sheet, bool globalOnly, const SpeedTreeWind* wind, const SpeedTreeWindTimes& times)
{
    const WindPropertyNames& names = WindSheetNames();
    if (wind == nullptr)
    {
        // A sheet already at zero wind is left exactly as it is, hash included.
        if (sheet.GetHash() == m_ZeroHash[globalOnly ? 1 : 0])
            return;
        ZeroSheet(sheet, globalOnly);
        sheet.ComputeHash();
        return;
    }
    float table[SpeedTreeWind::kShaderTableSize];
    std::memcpy(table, wind->GetShaderTable(), sizeof(table));
    sheet.SetFloat(names.enabled, 1.0f);
    if (globalOnly)
    {
        table[kWindGlobalGroup * 4] = 0.0f;
        for (int group : kWindGlobalOnlyGroups)
            sheet.SetVector(names.vectors[group], WindTableGroup(table, group));
    }
    else
    {
        // The sheet's clocks are the caller's own, so a tree that changes winds keeps its phase.
        for (int k = 0; k < SpeedTreeWind::kOscillationRows; ++k)
            table[SpeedTreeWind::kClockEntries[k]] = times.m_Times[k];
        for (int group = 0; group < 15; ++group)
            sheet.SetVector(names.vectors[group], WindTableGroup(table, group));
    }
    sheet.ComputeHash();
}

void SpeedTreeWindManager::FillGlobalWindOnlyPropertiesFrom(ShaderPropertySheet& dst, const ShaderPropertySheet& src)
{
    const WindPropertyNames& names = WindSheetNames();
    PrepareWindProperties(dst, true);
    const int enabled = src.FindPropertyOffset(names.enabled, ShaderPropertySheet::kPropFloat);
    if (enabled >= 0)
        dst.SetFloat(names.enabled, *reinterpret_cast<const float*>(src.GetValueBytes() + enabled));
    for (int group : kWindGlobalOnlyGroups)
    {
        const int offset = src.FindPropertyOffset(names.vectors[group], ShaderPropertySheet::kPropVector);
        if (offset < 0)
            continue;
        Vector4f value;
        std::memcpy(&value, src.GetValueBytes() + offset, sizeof(value));
        if (group == kWindGlobalGroup)
            value.x = 0.0f;
        dst.SetVector(names.vectors[group], value);
    }
    dst.ComputeHash();
}

void SpeedTreeWindManager::Update(float time)
{
    const Vector3f global = GetCachedGlobalWindVector();
    for (GlobalWind& entry : m_GlobalWinds)
    {
        if (entry.m_NeedsUpdate)
        {
            RequestWindVector(*entry.wind, global);
            entry.wind->Advance(true, time);
            entry.m_NeedsUpdate = false;
        }
        else
            entry.wind->AdvanceWithoutUpdate(time);
    }
    // The zones are read once for all the local winds of the frame; a tree that stood still under
    // zones that did not change keeps the spherical wind it found before.
    if (!m_LocalWinds.empty())
    {
        dynamic_array<WindZoneState> zones(kMemTempAlloc);
        WindManager::GetInstance().GatherZones(zones);
        if (zones.size() != m_Zones.size()
            || (!zones.empty() && std::memcmp(zones.data(), m_Zones.data(), zones.size() * sizeof(WindZoneState)) != 0))
        {
            m_Zones.assign(zones.begin(), zones.end());
            ++m_ZoneChanges;
        }
    }
    for (SpeedTreeLocalWind* local : m_LocalWinds)
    {
        if (local->m_NeedsUpdate)
        {
            const AABB& bounds = local->m_Bounds;
            if (local->m_SphericalZones != m_ZoneChanges
                || std::memcmp(&local->m_SphericalBounds, &bounds, sizeof(AABB)) != 0)
            {
                local->m_Spherical = WindManager::SumWindVectors(m_Zones, bounds, WindZone::kSpherical);
                local->m_SphericalBounds = bounds;
                local->m_SphericalZones = m_ZoneChanges;
            }
            RequestLocalWindVector(*local, global + local->m_Spherical);
            local->m_Wind.Advance(true, time);
            local->m_NeedsUpdate = false;
        }
        else
            local->m_Wind.AdvanceWithoutUpdate(time);
    }
    m_Time = time;
}
