#include "Runtime/Lighting/LightProbes.h"

#include "Runtime/Core/Hash/SpookyHash.h"
#include "Runtime/Lighting/LightProbeUtils.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"
#include "Tools/DataWriter/LightProbeFixtures.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
Matrix3x4f ProbeRows(const float (&rows)[3][4])
{
    Matrix3x4f m;
    std::memcpy(m.m, rows, sizeof(m.m));
    return m;
}

LightProbeData TwoTetrahedraWithOuterCell()
{
    return LightProbeFixtures::MakeTwoTetrahedraWithOuterCell();
}

// The asset's stored fields, able to hold data the asset itself would refuse.
struct StoredLightProbes
{
    VeltoStr name = "Probes Fixture";
    LightProbeData data;
    dynamic_array<SphericalHarmonicsL2> coefficients;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name");
        transfer.Transfer(data, "m_Data");
        transfer.Transfer(coefficients, "m_BakedCoefficients");
    }
    static const char* GetTypeString() { return "LightProbes"; }
};

class LightProbesTest : public ::testing::Test
{
protected:
    LightProbesTest()
        : m_Probes(*VELTO_NEW(LightProbes, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault))
    {
        Object::AllocateAndAssignInstanceID(&m_Probes);
        m_Probes.SetName("Probes Fixture");
    }
    ~LightProbesTest() override { DestroySingleObject(&m_Probes); }

    void UseFixture()
    {
        m_Probes.SetLightProbeData(TwoTetrahedraWithOuterCell());
        SphericalHarmonicsL2 baked[5];
        for (int i = 0; i < 5; ++i)
        {
            baked[i].SetZero();
            baked[i].sh[0] = static_cast<float>(i + 1);
        }
        m_Probes.SetBakedCoefficients(baked, 5);
    }

    LightProbes& m_Probes;
};

TEST_F(LightProbesTest, WithoutTetrahedraOrProbesTheZeroProbeAndNoCell)
{
    LightProbeData probesOnly;
    probesOnly.m_Positions.push_back(Vector3f(0, 0, 0));
    LightProbeData cellsOnly = TwoTetrahedraWithOuterCell();
    cellsOnly.m_Positions.clear();
    for (const LightProbeData* data : { &probesOnly, &cellsOnly })
    {
        ConsoleCapture console;
        m_Probes.SetLightProbeData(*data);
        int tetrahedron = 1;
        Vector4f weights(1, 1, 1, 1);
        float t = 0;
        SphericalHarmonicsL2 out;
        out.sh[0] = 7;
        m_Probes.GetInterpolatedLightProbe(Vector3f(0.1f, 0.1f, 0.1f), 1.0f, tetrahedron, weights, t, out);
        EXPECT_EQ(-1, tetrahedron);
        EXPECT_EQ(0.0f, weights.x + weights.y + weights.z + weights.w);
        EXPECT_EQ(0.0f, out.sh[0]);
    }
}

TEST_F(LightProbesTest, InsideAnInnerCellBlendsItsFourProbes)
{
    UseFixture();
    // Bad hints restart at cell 0.
    for (int hint : { -1, 3, 0 })
    {
        int tetrahedron = hint;
        Vector4f weights;
        float t = 0;
        SphericalHarmonicsL2 out;
        m_Probes.GetInterpolatedLightProbe(Vector3f(0.25f, 0.25f, 0.25f), 1.0f, tetrahedron, weights, t, out);
        EXPECT_EQ(0, tetrahedron) << hint;
        EXPECT_NEAR(0.25f, weights.x, 1e-6f);
        EXPECT_NEAR(0.25f, weights.w, 1e-6f);
        EXPECT_NEAR(0.25f * (1 + 2 + 3 + 4), out.sh[0], 1e-5f);
    }
}

TEST_F(LightProbesTest, EqualSmallestWeightsCrossTheHigherVertexFace)
{
    UseFixture();
    // In cell 1 the weights of P3 and P4 are both -0.125: the walk crosses the face opposite P4
    // into cell 0, then drops into the outer cell; the lower face would lead there at once.
    int tetrahedron = 1;
    Vector4f weights;
    float t = 0;
    int steps = 0;
    m_Probes.GetData().GetLightProbeInterpolationWeights(Vector3f(0.5f, 0.5f, -0.25f), tetrahedron, weights, t, steps);
    EXPECT_EQ(2, tetrahedron);
    EXPECT_EQ(2, steps);
}

TEST_F(LightProbesTest, InsideTheHullAnOuterCellHandsOverToItsInnerTetrahedron)
{
    UseFixture();
    const LightProbeData& data = m_Probes.GetData();
    const Tetrahedron& outer = data.m_Tetrahedralization.m_Tetrahedra[2];
    const Vector3f vertices[3] = { data.m_Positions[0], data.m_Positions[1], data.m_Positions[2] };
    Vector4f weights;
    float t = 0;
    GetBarycentricCoordinatesForOuterCell(
        vertices, data.m_Tetrahedralization.m_HullRays, Vector3f(0.1f, 0.1f, 0.1f), outer, weights, t);
    EXPECT_EQ(Vector4f(0, 0, 0, -1), weights);

    int tetrahedron = 2;
    int steps = 0;
    data.GetLightProbeInterpolationWeights(Vector3f(0.1f, 0.1f, 0.1f), tetrahedron, weights, t, steps);
    EXPECT_EQ(outer.neighbors[3], tetrahedron);
    EXPECT_EQ(1, steps);
}

TEST_F(LightProbesTest, BeyondTheHullThreeProbesBlendAlongTheHullRays)
{
    UseFixture();
    int tetrahedron = 0;
    Vector4f weights;
    float t = 0;
    SphericalHarmonicsL2 out;
    m_Probes.GetInterpolatedLightProbe(Vector3f(0.25f, 0.25f, -0.5f), 1.0f, tetrahedron, weights, t, out);
    EXPECT_EQ(2, tetrahedron);
    EXPECT_NEAR(0.5f, t, 1e-6f);
    EXPECT_NEAR(0.5f, weights.x, 1e-6f);
    EXPECT_NEAR(0.25f, weights.y, 1e-6f);
    EXPECT_NEAR(0.25f, weights.z, 1e-6f);
    EXPECT_EQ(0.0f, weights.w);
    EXPECT_NEAR(1.0f, weights.x + weights.y + weights.z, 1e-6f);
    // Probes 1, 2, 3 blended; probe 4 of the cell's negative slot is never read.
    EXPECT_NEAR(0.5f * 1 + 0.25f * 2 + 0.25f * 3, out.sh[0], 1e-5f);
}

TEST_F(LightProbesTest, QuadraticOuterCellsWithoutARealSolutionStayOnTheHull)
{
    UseFixture();
    const LightProbeData& data = m_Probes.GetData();
    const Vector3f vertices[3] = { data.m_Positions[0], data.m_Positions[1], data.m_Positions[2] };
    struct Case
    {
        const char* name;
        float rows[3][4];
    };
    // a ~ 0 with b ~ 0; and a t^2 + c with a c > 0.
    const Case cases[] = { { "flat", { { 0, 0, 0, 1e-6f }, { 0, 0, 0, 1e-6f }, { 0, 0, 0, 3 } } },
        { "negative discriminant", { { 0, 0, 0, 1 }, { 0, 0, 0, 0 }, { 0, 0, 0, 1 } } } };
    for (const Case& c : cases)
    {
        Tetrahedron cell = data.m_Tetrahedralization.m_Tetrahedra[2];
        cell.matrix = ProbeRows(c.rows);
        Vector4f weights;
        float t = -1;
        GetBarycentricCoordinatesForOuterCell(
            vertices, data.m_Tetrahedralization.m_HullRays, Vector3f(0.25f, 0.25f, -0.5f), cell, weights, t);
        EXPECT_EQ(0.0f, t) << c.name;
        EXPECT_NEAR(0.5f, weights.x, 1e-6f) << c.name;
    }
}

TEST(LightProbeMath, CubicRootSolvesBothBranches)
{
    // t^3 - 1: one real root. (t - 1)(t - 2)(t - 3): three, through the cosine branch.
    EXPECT_NEAR(1.0, CubicPolynomialRoot(0, 0, -1), 1e-9);
    const double root = CubicPolynomialRoot(-6, 11, -6);
    EXPECT_NEAR(0.0, (root - 1) * (root - 2) * (root - 3), 1e-9);
}

TEST(LightProbeMath, TriangleWeightsInEveryProjection)
{
    // Triangles facing x, y and z; the point is at weights (0.2, 0.3, 0.5) in each.
    const Vector3f triangles[3][3] = { { Vector3f(0, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1) },
        { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1) },
        { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) } };
    for (const Vector3f(&triangle)[3] : triangles)
    {
        const Vector3f point = 0.2f * triangle[0] + 0.3f * triangle[1] + 0.5f * triangle[2];
        const Vector3f w = LightProbeUtils::BarycentricCoordinates3DTriangle(triangle, point);
        EXPECT_NEAR(0.2f, w.x, 1e-6f);
        EXPECT_NEAR(0.3f, w.y, 1e-6f);
        EXPECT_NEAR(0.5f, w.z, 1e-6f);
    }
}

TEST(LightProbeMath, DuplicatePositionsAreDroppedAgainstEveryEarlierOne)
{
    const Vector3f chain[3] = { Vector3f(0, 0, 0), Vector3f(0.04f, 0, 0), Vector3f(0.08f, 0, 0) };
    dynamic_array<Vector3f> out;
    LightProbeUtils::RemoveDuplicateLightProbePositions(chain, 3, out);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(Vector3f(0, 0, 0), out[0]);

    const Vector3f apart[2] = { Vector3f(0, 0, 0), Vector3f(0.05f, 0, 0) };
    LightProbeUtils::RemoveDuplicateLightProbePositions(apart, 2, out);
    EXPECT_EQ(2u, out.size());
}

TEST_F(LightProbesTest, ANeighbourPastTheEndLogsAndGivesNoCell)
{
    LightProbeData data = TwoTetrahedraWithOuterCell();
    data.m_Tetrahedralization.m_Tetrahedra[0].neighbors[3] = 9;
    ConsoleCapture console;
    int tetrahedron = 0;
    Vector4f weights;
    float t = 0;
    int steps = 0;
    data.GetLightProbeInterpolationWeights(Vector3f(0.25f, 0.25f, -0.5f), tetrahedron, weights, t, steps);
    EXPECT_EQ(-1, tetrahedron);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), weights);
    EXPECT_TRUE(console.Contains("neighbour 9 outside the 3 tetrahedra"));

    // The asset refuses such data up front and answers the zero probe.
    m_Probes.SetLightProbeData(data);
    SphericalHarmonicsL2 out;
    tetrahedron = 0;
    m_Probes.GetInterpolatedLightProbe(Vector3f(0.25f, 0.25f, -0.5f), 1.0f, tetrahedron, weights, t, out);
    EXPECT_EQ(-1, tetrahedron);
    EXPECT_EQ(0.0f, out.sh[0]);
}

TEST_F(LightProbesTest, LoadedDataTheWalkCannotFollowIsUsedWithoutTetrahedra)
{
    struct Case
    {
        const char* problem;
        void (*spoil)(LightProbeData&);
    };
    const Case cases[] = {
        { "probe index is outside", [](LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[0].indices[1] = 5; } },
        { "probe index is outside", [](LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[0].indices[2] = -1; } },
        { "probe index is outside", [](LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[1].indices[3] = 5; } },
        { "neighbour is outside", [](LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[1].neighbors[0] = -1; } },
        { "has no hull ray", [](LightProbeData& d) { d.m_Tetrahedralization.m_HullRays.resize_uninitialized(2); } },
        { "set reaches outside",
            [](LightProbeData& d) { d.m_ProbeSets.push_back().m_Offset = 4, d.m_ProbeSets[0].m_Size = 2; } },
        { "set index is outside", [](LightProbeData& d) { d.m_NonTetrahedralizedProbeSetIndexMap[Hash128()] = 0; } },
    };
    for (const Case& c : cases)
    {
        LightProbeData data = TwoTetrahedraWithOuterCell();
        c.spoil(data);
        // Read as loading does, then awoken.
        StoredLightProbes stored;
        stored.data = data;
        const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(stored);
        ASSERT_TRUE(MeshTestSupport::ReadStream<false>(m_Probes, bytes)) << c.problem;
        ConsoleCapture console;
        m_Probes.AwakeFromLoad(kDefaultAwakeFromLoad);
        EXPECT_TRUE(console.Contains("Light probes 'Probes Fixture' are inconsistent")) << c.problem;
        EXPECT_TRUE(console.Contains(c.problem)) << console.Get();
        EXPECT_EQ(0, m_Probes.GetNumTetrahedra()) << c.problem;
        EXPECT_EQ(5, m_Probes.GetNumProbes()) << c.problem;
    }
    // Sound data stays as it is, without a message.
    m_Probes.SetLightProbeData(TwoTetrahedraWithOuterCell());
    ConsoleCapture console;
    m_Probes.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(3, m_Probes.GetNumTetrahedra());
    EXPECT_EQ("", console.Get());
}

TEST_F(LightProbesTest, ProbeSetsOutsideTheMesh)
{
    LightProbeData data = TwoTetrahedraWithOuterCell();
    ProbeSetIndex set;
    set.m_Hash.hashData.u64[0] = 42;
    set.m_Offset = 3;
    set.m_Size = 2;
    data.m_ProbeSets.push_back(set);
    data.m_NonTetrahedralizedProbeSetIndexMap[set.m_Hash] = 0;
    m_Probes.SetLightProbeData(data);
    EXPECT_EQ(std::make_pair(3, 2), m_Probes.GetNonTetrahedralizedProbeSetIndexOffsetAndSize(set.m_Hash));
    Hash128 unknown;
    unknown.hashData.u64[0] = 7;
    EXPECT_EQ(std::make_pair(-1, 0), m_Probes.GetNonTetrahedralizedProbeSetIndexOffsetAndSize(unknown));

    m_Probes.ApplyFromSceneLoad();
    EXPECT_EQ(3, LightProbes::GetPendingCoefficientsOffset(m_Probes.GetPendingData(), set.m_Hash));
    EXPECT_EQ(-1, LightProbes::GetPendingCoefficientsOffset(m_Probes.GetPendingData(), unknown));
}

TEST_F(LightProbesTest, RealtimeCoefficientsAddTheirWeightedWidenedProbe)
{
    UseFixture();
    dynamic_array<SphericalHarmonicsL1> realtime(5, kMemDefault);
    for (SphericalHarmonicsL1& probe : realtime)
        probe.SetZero();
    realtime[1].sh[0] = 4;
    m_Probes.SetRealtimeCoefficients(&realtime);
    SphericalHarmonicsL2 out;
    EXPECT_TRUE(m_Probes.GetCombinedProbe(1, 0.5f, out));
    EXPECT_FLOAT_EQ(2 + 0.5f * 4, out.sh[0]);
    EXPECT_TRUE(m_Probes.GetCombinedProbe(-1, 0.5f, out));
    EXPECT_EQ(0.0f, out.sh[0]);

    // Null while probes exist, or an array of the wrong length, keeps the set array.
    dynamic_array<SphericalHarmonicsL1> shorter(2, kMemDefault);
    m_Probes.SetRealtimeCoefficients(nullptr);
    m_Probes.SetRealtimeCoefficients(&shorter);
    m_Probes.GetCombinedProbe(1, 1.0f, out);
    EXPECT_FLOAT_EQ(6, out.sh[0]);
    m_Probes.SetRealtimeCoefficients(nullptr);
}

TEST(LightProbeMath, TetrahedralizationHashChainsSpookyHashSeeds)
{
    ProbeSetTetrahedralization empty;
    EXPECT_FALSE(empty.GetHash().IsValid());

    const LightProbeData data = TwoTetrahedraWithOuterCell();
    const ProbeSetTetrahedralization& mesh = data.m_Tetrahedralization;
    uint64_t h1 = 0;
    uint64_t h2 = 0;
    for (const Tetrahedron& cell : mesh.m_Tetrahedra)
        SpookyHash::Hash128(&cell, 80, &h1, &h2);
    for (const Vector3f& ray : mesh.m_HullRays)
        SpookyHash::Hash128(&ray, 12, &h1, &h2);
    const Hash128 hash = mesh.GetHash();
    EXPECT_EQ(h1, hash.hashData.u64[0]);
    EXPECT_EQ(h2, hash.hashData.u64[1]);
}

TEST_F(LightProbesTest, SerializedFormKeepsTheEightyByteCell)
{
    UseFixture();
    ProbeSetTetrahedralization mesh = m_Probes.GetData().m_Tetrahedralization;
    const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(mesh);
    // Two counts, three cells, five rays.
    EXPECT_EQ(4u + 3 * 80 + 4 + 5 * 12, bytes.size());

    LightProbes& copy = *VELTO_NEW(LightProbes, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(&copy);
    const dynamic_array<uint8_t> asset = MeshTestSupport::WriteStream<true>(m_Probes);
    EXPECT_TRUE(MeshTestSupport::ReadStream<true>(copy, asset));
    EXPECT_EQ(3, copy.GetNumTetrahedra());
    EXPECT_EQ(m_Probes.GetData().m_Tetrahedralization.GetHash(), copy.GetData().m_Tetrahedralization.GetHash());
    ASSERT_EQ(5u, copy.GetBakedCoefficients().size());
    EXPECT_EQ(5.0f, copy.GetBakedCoefficients()[4].sh[0]);
    DestroySingleObject(&copy);
}
} // namespace

#include "Runtime/Lighting/LightProbeGroup.h"

namespace
{
TEST(LightProbeGroup, EnabledGroupsAreListedMostRecentFirst)
{
    LightProbeGroup* groups[2];
    for (LightProbeGroup*& group : groups)
    {
        group = VELTO_NEW(LightProbeGroup, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(group);
    }
    const size_t before = GetLightProbeGroups().size_slow();
    groups[0]->AddToManager();
    groups[1]->AddToManager();
    EXPECT_EQ(groups[1], GetLightProbeGroups().front().GetData());
    // Enabling again moves a group to the front without listing it twice.
    groups[0]->AddToManager();
    EXPECT_EQ(groups[0], GetLightProbeGroups().front().GetData());
    EXPECT_EQ(before + 2, GetLightProbeGroups().size_slow());
    groups[0]->RemoveFromManager();
    groups[0]->RemoveFromManager();
    EXPECT_FALSE(groups[0]->IsListed());
    EXPECT_EQ(groups[1], GetLightProbeGroups().front().GetData());
    // A group destroyed while listed leaves the list.
    DestroySingleObject(groups[1]);
    EXPECT_EQ(before, GetLightProbeGroups().size_slow());
    DestroySingleObject(groups[0]);
}
} // namespace
