#include "Runtime/Lighting/LightProbes.h"

#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"

#include <algorithm>

IMPLEMENT_OBJECT_CLASS(LightProbes)

namespace
{
bool PendingEntryLess(const LightProbes::PendingEntry& a, const LightProbes::PendingEntry& b)
{
    return a.first < b.first;
}
} // namespace

void RegisterClass_LightProbes()
{
    Object::RegisterInitializeClassCallback(kClassIDLightProbes, &LightProbes::RegisterClass,
        &LightProbes::InitializeClass, nullptr, &LightProbes::CleanupClass);
}

LightProbes::LightProbes(MemLabelIdentifier label, ObjectCreationMode mode)
    : Super(label, mode)
    , m_PendingData(kMemRenderer)
    , m_BakedCoefficients(kMemRenderer)
    , m_RealtimeCoefficients(nullptr)
{
}

LightProbes::~LightProbes() { }

void LightProbes::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    DropInconsistentData();
}

void LightProbes::DropInconsistentData()
{
    const char* problem = "";
    if (m_Data.IsConsistent(problem))
        return;
    ErrorStringMsg("Light probes '%s' are inconsistent (%s); they are used without tetrahedra.", GetName(), problem);
    m_Data.m_Tetrahedralization.Clear();
    m_Data.m_ProbeSets.clear();
    m_Data.m_NonTetrahedralizedProbeSetIndexMap.clear();
}

void LightProbes::GetInterpolatedLightProbe(const Vector3f& position, float realtimeWeight, int& tetrahedron,
    Vector4f& weights, float& t, SphericalHarmonicsL2& out) const
{
    out.SetZero();
    if (GetNumTetrahedra() == 0 || GetNumProbes() == 0)
    {
        tetrahedron = -1;
        weights = Vector4f(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    int steps = 0;
    m_Data.GetLightProbeInterpolationWeights(position, tetrahedron, weights, t, steps);
    if (tetrahedron >= 0 && tetrahedron < GetNumTetrahedra())
        InterpolateLightProbeCoefficients(
            m_Data.m_Tetrahedralization.m_Tetrahedra[tetrahedron], weights, realtimeWeight, out);
}

void LightProbes::GetInterpolatedLightProbe(
    const Vector3f& position, const BaseRenderer* renderer, SphericalHarmonicsL2& out) const
{
    int tetrahedron = renderer != nullptr ? renderer->GetLightProbeIndex() : -1;
    Vector4f weights;
    float t = 0.0f;
    GetInterpolatedLightProbe(position, GetGISettings().m_IndirectOutputScale, tetrahedron, weights, t, out);
}

bool LightProbes::GetCombinedProbe(int probeIndex, float realtimeWeight, SphericalHarmonicsL2& out) const
{
    const unsigned index = static_cast<unsigned>(probeIndex);
    if (index < m_BakedCoefficients.size())
        out = m_BakedCoefficients[index];
    else
        out.SetZero();
    if (m_RealtimeCoefficients != nullptr && index < m_RealtimeCoefficients->size())
        out.AddWeighted((*m_RealtimeCoefficients)[index], realtimeWeight);
    return true;
}

void LightProbes::InterpolateLightProbeCoefficients(
    const Tetrahedron& tetrahedron, const Vector4f& weights, float realtimeWeight, SphericalHarmonicsL2& out) const
{
    const int vertexCount = tetrahedron.IsOuterCell() ? 3 : 4;
    for (int i = 0; i < vertexCount; ++i)
    {
        SphericalHarmonicsL2 probe;
        GetCombinedProbe(tetrahedron.indices[i], realtimeWeight, probe);
        out.AddWeighted(probe, weights[i]);
    }
}

std::pair<int, int> LightProbes::GetNonTetrahedralizedProbeSetIndexOffsetAndSize(const Hash128& hash) const
{
    const LightProbeData::ProbeSetIndexMap& map = m_Data.m_NonTetrahedralizedProbeSetIndexMap;
    const LightProbeData::ProbeSetIndexMap::const_iterator found = map.find(hash);
    if (found == map.end() || static_cast<unsigned>(found->second) >= m_Data.m_ProbeSets.size())
        return std::make_pair(-1, 0);
    const ProbeSetIndex& set = m_Data.m_ProbeSets[found->second];
    return std::make_pair(set.m_Offset, set.m_Size);
}

int LightProbes::GetPendingCoefficientsOffset(const PendingMap& pending, const Hash128& hash)
{
    PendingEntry key;
    key.first = hash;
    const PendingMap::const_iterator found = std::lower_bound(pending.begin(), pending.end(), key, &PendingEntryLess);
    if (found == pending.end() || found->first != hash)
        return -1;
    return found->second.m_Offset;
}

void LightProbes::SetLightProbeData(const LightProbeData& data)
{
    m_Data = data;
    DropInconsistentData();
    ZeroBakedCoefficients();
}

void LightProbes::SetBakedCoefficients(const SphericalHarmonicsL2* coefficients, int count)
{
    m_BakedCoefficients.assign(coefficients, coefficients + std::max(count, 0));
}

void LightProbes::SetBakedCoefficients(const dynamic_array<SphericalHarmonicsL1>& coefficients)
{
    m_BakedCoefficients.resize_uninitialized(coefficients.size());
    for (size_t i = 0; i < coefficients.size(); ++i)
        m_BakedCoefficients[i].Expand(coefficients[i]);
}

void LightProbes::ZeroBakedCoefficients()
{
    m_BakedCoefficients.resize_uninitialized(static_cast<size_t>(GetNumProbes()));
    for (SphericalHarmonicsL2& probe : m_BakedCoefficients)
        probe.SetZero();
}

void LightProbes::SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL1>* coefficients)
{
    const size_t probeCount = static_cast<size_t>(GetNumProbes());
    if ((coefficients != nullptr && coefficients->size() == probeCount) || (coefficients == nullptr && probeCount == 0))
        m_RealtimeCoefficients = coefficients;
}

void LightProbes::SetPendingData(const dynamic_array<ProbeSetIndex>& sets)
{
    m_PendingData.clear();
    for (const ProbeSetIndex& set : sets)
        m_PendingData.push_back(PendingEntry(set.m_Hash, set));
    std::sort(m_PendingData.begin(), m_PendingData.end(), &PendingEntryLess);
}

template<class TransferFunction>
void LightProbes::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Data, "m_Data");
    transfer.Transfer(m_BakedCoefficients, "m_BakedCoefficients");
}

IMPLEMENT_OBJECT_SERIALIZE(LightProbes)

// Tests read and write probes through these forms directly; the optimised build may inline every
// use in this file and emit no copy of its own.
template void LightProbes::Transfer(StreamedBinaryWrite<false>&);
template void LightProbes::Transfer(StreamedBinaryRead<false>&);
