#include "Tests/Runtime/Lighting/LightProbesTestScope.h"

#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tools/DataWriter/LightProbeFixtures.h"

namespace
{
template<class T>
T& MakeLightingTestObject()
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    object->Reset();
    return *object;
}
} // namespace

LightProbesTestScope::LightProbesTestScope()
    : settings(MakeLightingTestObject<LightmapSettings>())
    , probes(MakeLightingTestObject<LightProbes>())
    , m_Previous(GetManagerPtrFromContext(kLightmapSettings))
{
    probes.SetLightProbeData(LightProbeFixtures::MakeTwoTetrahedraWithOuterCell());
    SphericalHarmonicsL2 zero;
    zero.SetZero();
    dynamic_array<SphericalHarmonicsL2> baked(kMemTempAlloc);
    baked.resize_initialized(probes.GetNumProbes(), zero);
    for (size_t i = 0; i < baked.size(); ++i)
        baked[i].sh[0] = static_cast<float>(i + 1);
    probes.SetBakedCoefficients(baked.data(), static_cast<int>(baked.size()));
    settings.SetLightProbes(&probes);
    SetManagerPtrInContext(kLightmapSettings, &settings);
}

LightProbesTestScope::~LightProbesTestScope()
{
    SetManagerPtrInContext(kLightmapSettings, m_Previous);
    DestroySingleObject(&settings);
    DestroySingleObject(&probes);
}
