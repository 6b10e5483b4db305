#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/SphericalHarmonics.h"
#include "Runtime/Lighting/LightProbeData.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"

#include <utility>

class BaseRenderer;

// A scene's baked light probes: positions, the tetrahedral mesh over them, one L2 probe each and
// the probe sets outside the mesh. Answers which lighting applies at a position by walking the mesh
// from the cell the caller found last.
class LightProbes : public NamedObject
{
    DECLARE_OBJECT_CLASS(LightProbes, NamedObject)

public:
    typedef std::pair<Hash128, ProbeSetIndex> PendingEntry;
    typedef dynamic_array<PendingEntry> PendingMap;

    LightProbes(MemLabelIdentifier label, ObjectCreationMode mode);
    ~LightProbes() override;

    // Loaded data the walk cannot follow safely is dropped to an asset without tetrahedra.
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    static void InitializeClass() { }
    static void CleanupClass() { }

    // Clears out, then blends the probes of the cell holding position. tetrahedron is the hint
    // and the cell found; with no tetrahedra or no probes it becomes -1 and the weights zero.
    void GetInterpolatedLightProbe(const Vector3f& position, float realtimeWeight, int& tetrahedron, Vector4f& weights,
        float& t, SphericalHarmonicsL2& out) const;
    // The same for a renderer, from the cell it was last lit from (the first cell without one) and
    // with the lightmap settings' realtime weight. The cell found is not kept: a look-up at some
    // other position must not move where the renderer's own next look-up starts.
    void GetInterpolatedLightProbe(
        const Vector3f& position, const BaseRenderer* renderer, SphericalHarmonicsL2& out) const;
    // The baked probe (zero past the end) plus, when set, its realtime part times the weight.
    bool GetCombinedProbe(int probeIndex, float realtimeWeight, SphericalHarmonicsL2& out) const;
    // Adds the weighted probes of the cell's real vertices to out.
    void InterpolateLightProbeCoefficients(
        const Tetrahedron& tetrahedron, const Vector4f& weights, float realtimeWeight, SphericalHarmonicsL2& out) const;
    // The probes of a set outside the mesh, (-1, 0) for an unknown hash.
    std::pair<int, int> GetNonTetrahedralizedProbeSetIndexOffsetAndSize(const Hash128& hash) const;
    static int GetPendingCoefficientsOffset(const PendingMap& pending, const Hash128& hash);

    const LightProbeData& GetData() const { return m_Data; }
    int GetNumProbes() const { return m_Data.GetNumProbes(); }
    int GetNumTetrahedra() const { return m_Data.GetNumTetrahedra(); }
    const dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() const { return m_BakedCoefficients; }
    const PendingMap& GetPendingData() const { return m_PendingData; }

    // Copies the data, checks it as loading does, and zeroes one baked probe per position.
    void SetLightProbeData(const LightProbeData& data);
    void SetBakedCoefficients(const SphericalHarmonicsL2* coefficients, int count);
    void SetBakedCoefficients(const dynamic_array<SphericalHarmonicsL1>& coefficients);
    void ZeroBakedCoefficients();
    // Kept by reference, only when it has one entry per probe (or is null without probes).
    void SetRealtimeCoefficients(const dynamic_array<SphericalHarmonicsL1>* coefficients);
    void SetPendingData(const dynamic_array<ProbeSetIndex>& sets);
    void ApplyFromSceneLoad() { SetPendingData(m_Data.m_ProbeSets); }

private:
    // Drops the mesh and the set index when they point outside their arrays, with an error.
    void DropInconsistentData();

    LightProbeData m_Data;
    PendingMap m_PendingData;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients;
    const dynamic_array<SphericalHarmonicsL1>* m_RealtimeCoefficients;
};

void RegisterClass_LightProbes();
