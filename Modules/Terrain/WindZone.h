#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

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

    // Settings as scripts give them, unclamped.
    int GetMode() const { return m_Mode; }
    void SetMode(int mode) { m_Mode = mode; }
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius) { m_Radius = radius; }
    float GetWindMain() const { return m_WindMain; }
    void SetWindMain(float strength) { m_WindMain = strength; }
    float GetWindTurbulence() const { return m_WindTurbulence; }
    void SetWindTurbulence(float turbulence) { m_WindTurbulence = turbulence; }
    float GetWindPulseMagnitude() const { return m_WindPulseMagnitude; }
    void SetWindPulseMagnitude(float magnitude) { m_WindPulseMagnitude = magnitude; }
    float GetWindPulseFrequency() const { return m_WindPulseFrequency; }
    void SetWindPulseFrequency(float frequency) { m_WindPulseFrequency = frequency; }

    int m_Mode;
    float m_Radius;
    float m_WindMain;
    float m_WindTurbulence;
    float m_WindPulseMagnitude;
    float m_WindPulseFrequency;
};

// The enabled wind zones, in the order they were enabled.
class WindManager
{
public:
    static WindManager& GetInstance();
    const dynamic_array<WindZone*>& GetList() const { return m_Zones; }
    void Add(WindZone& zone);
    void Remove(WindZone& zone);

private:
    dynamic_array<WindZone*> m_Zones;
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
    transfer.Transfer(m_Radius, "m_Radius");
    transfer.Transfer(m_WindMain, "m_WindMain");
    transfer.Transfer(m_WindTurbulence, "m_WindTurbulence");
    transfer.Transfer(m_WindPulseMagnitude, "m_WindPulseMagnitude");
    transfer.Transfer(m_WindPulseFrequency, "m_WindPulseFrequency");
}
