#pragma once

#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Utilities/StoredValue.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

class AABB;

// What a zone blows with at one moment: its place and axis with its settings, read once so that
// many boxes can ask without the zone's transform each time.
struct WindZoneState
{
    Vector3f position;
    Vector3f forward;
    int mode;
    float radius;
    float windMain;
    float windTurbulence;
    float windPulseMagnitude;
    float windPulseFrequency;

    // Which way the zone blows on a box, and for a spherical zone how much of its reach is left
    // there (1 - d² / r²); false when it does not reach the box (a reach that is not a number is
    // none) or aims at its own position.
    bool Direction(const AABB& bounds, Vector3f& direction, float& attenuation) const;
};

// A source of wind: directional along its forward axis, or spherical from its position within its
// radius. Enabled zones are listed by the wind manager.
class WindZone : public Behaviour
{
    DECLARE_OBJECT_CLASS(WindZone, Behaviour)

public:
    enum Mode
    {
        kDirectional = 0,
        kSpherical = 1
    };

    WindZone(MemLabelIdentifier label, ObjectCreationMode mode);
    ~WindZone() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    void AddToManager() override;
    void RemoveFromManager() override;

    // The zone's direction (xyz) and main strength (w) at a box; false when a spherical zone does
    // not reach the box, or when it has no direction there because it aims at its own position.
    bool ComputeWindVector(const AABB& bounds, Vector4f& out) const;
    // The pulsing force (xyz) and turbulence (w) on a box at a time since the level was loaded.
    Vector4f ComputeWindForce(const AABB& bounds, float time) const;

    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetWindMain() const { return m_WindMain; }
    void SetWindMain(float value) { m_WindMain = value; }
    float GetWindTurbulence() const { return m_WindTurbulence; }
    void SetWindTurbulence(float value) { m_WindTurbulence = value; }
    float GetWindPulseMagnitude() const { return m_WindPulseMagnitude; }
    void SetWindPulseMagnitude(float value) { m_WindPulseMagnitude = value; }
    float GetWindPulseFrequency() const { return m_WindPulseFrequency; }
    void SetWindPulseFrequency(float value) { m_WindPulseFrequency = value; }

    typedef ListNode<WindZone> Node;
    Node& GetNode() { return m_Node; }
    // False when the zone is on no game object with a transform.
    bool GetState(WindZoneState& state) const;

    int m_Mode;
    float m_Radius;
    float m_WindMain;
    float m_WindTurbulence;
    float m_WindPulseMagnitude;
    float m_WindPulseFrequency;

private:
    Node m_Node;
};

// The enabled wind zones, in the order they were enabled: a ring of the zones' own links, so
// enabling and disabling a zone allocates nothing.
class WindManager
{
public:
    typedef List<WindZone::Node> ZoneList;

    WindManager() = default;
    ~WindManager() { m_Zones.clear(); }
    static WindManager& GetInstance();
    const ZoneList& GetList() const { return m_Zones; }
    // Appends the zone at the back, first taking it out of the list when it is in already.
    void Add(WindZone& zone);
    void Remove(WindZone& zone);
    // The sum of every zone's pulsing force on a box, at the time since the level was loaded.
    Vector4f ComputeWindForce(const AABB& bounds) const;
    // The sum of out.w × out.xyz over the zones of one mode that reach the box.
    Vector3f SumWindVectors(const AABB& bounds, int mode) const;
    // The same over zones read once by GatherZones.
    static Vector3f SumWindVectors(const dynamic_array<WindZoneState>& zones, const AABB& bounds, int mode);
    void GatherZones(dynamic_array<WindZoneState>& out) const;

private:
    ZoneList m_Zones;
};

void RegisterClass_WindZone();
// Lets the particle system's external forces read the zones; cleared at the module's clean-up.
void InstallParticleWindZones();
void UninstallParticleWindZones();

template<class TransferFunction>
void WindZone::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Mode, "m_Mode");
    if (transfer.IsReading())
        m_Mode = StoredInRangeOr(m_Mode, int(kDirectional), int(kSpherical), int(kDirectional), "Wind zone mode");
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_WindMain, "m_WindMain");
    transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
}
