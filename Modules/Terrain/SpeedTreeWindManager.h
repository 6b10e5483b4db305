#pragma once

#include "Modules/Terrain/SpeedTreeWind.h"
#include "Modules/Terrain/WindZone.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AABB.h"

#include <cstdint>

class MemoryPool;
class ShaderPropertySheet;
class SpeedTreeWindAsset;

// A tree's private wind while spherical zones reach it: a copy that follows them as well as the
// directional wind. Blocks come from one pool shared by every thread that makes trees.
struct SpeedTreeLocalWind
{
    AABB m_Bounds;
    SpeedTreeWind m_Wind;
    bool m_NeedsUpdate;
    // The spherical wind last found at m_SphericalBounds, valid while the zones are those of
    // m_SphericalZones (the manager's count of zone changes; 0 before the first).
    Vector3f m_Spherical;
    AABB m_SphericalBounds;
    uint32_t m_SphericalZones;
    // The last vector asked of the wind and the direction and strength it gave, kept while the
    // vector stays the same to the bit, so a wind under still zones is not normalised every frame.
    bool m_HasRequest;
    Vector3f m_RequestedVector;
    Vector4f m_RequestedDirectionAndStrength;

    static const int s_PoolSize;
};

// Turns the wind zones into tree wind: every wind asset's wind follows the directional zones, and
// a tree within reach of spherical zones gets a local wind of its own. Winds that renderers asked
// for during a frame are advanced at the start of the next one.
class SpeedTreeWindManager
{
public:
    static SpeedTreeWindManager& GetInstance() { return *s_Instance; }
    static SpeedTreeWindManager* GetInstancePtr() { return s_Instance; }
    // Made by the runtime's start-up (and by tests that need it), with the local-wind pool.
    static void StaticInitialize();
    static void StaticDestroy();

    void RegisterGlobalWind(SpeedTreeWind& wind);
    void UnregisterGlobalWind(SpeedTreeWind& wind);
    // The directional wind at the manager's time, computed at most once for that time.
    Vector3f GetCachedGlobalWindVector();

    // The wind a tree with these world bounds uses now, or null when no wind blows on it; may make
    // or delete the caller's local wind.
    SpeedTreeWind* GetWind(const AABB& bounds, SpeedTreeLocalWind*& local, SpeedTreeWindAsset* asset);
    // GetWind, and the caller's clocks follow the wind's last moves once per manager time; with no
    // wind the clocks are zeroed.
    SpeedTreeWind* TickWind(
        SpeedTreeWindTimes& times, SpeedTreeLocalWind*& local, const AABB& bounds, SpeedTreeWindAsset* asset);
    void DeleteLocalWind(SpeedTreeLocalWind* local);

    // Lays out a sheet with the wind properties (61 floats, or 13 global-only), all 0.
    void PrepareWindProperties(ShaderPropertySheet& sheet, bool globalOnly);
    void FillWindProperties(
        ShaderPropertySheet& sheet, bool globalOnly, const SpeedTreeWind* wind, const SpeedTreeWindTimes& times);
    void FillGlobalWindOnlyPropertiesFrom(ShaderPropertySheet& dst, const ShaderPropertySheet& src);

    // The frame's wind step, with the time manager's current time.
    void Update(float time);

    float GetTime() const { return m_Time; }
    size_t GetGlobalWindCount() const { return m_GlobalWinds.size(); }
    size_t GetLocalWindCount() const { return m_LocalWinds.size(); }

private:
    struct GlobalWind
    {
        SpeedTreeWind* wind;
        bool m_NeedsUpdate;
    };

    SpeedTreeWindManager();
    GlobalWind* FindGlobalWind(const SpeedTreeWind* wind);
    SpeedTreeLocalWind* NewLocalWind();
    void ZeroSheet(ShaderPropertySheet& sheet, bool globalOnly);

    dynamic_array<GlobalWind> m_GlobalWinds;
    dynamic_array<SpeedTreeLocalWind*> m_LocalWinds;
    // The zones as the last wind step read them, and how often they differed from the step before.
    dynamic_array<WindZoneState> m_Zones;
    uint32_t m_ZoneChanges;
    Vector3f m_CachedGlobalWind;
    float m_CachedGlobalWindTime;
    float m_Time;
    uint32_t m_ZeroHash[2];

    static SpeedTreeWindManager* s_Instance;
};

// Asks a wind for the direction and strength of a wind vector; a vector of no length keeps the
// wind's direction and asks for strength 0.
void RequestWindVector(SpeedTreeWind& wind, const Vector3f& vector);
