#include "Modules/Terrain/WindZone.h"

#include "Modules/Terrain/SpeedTreeWindAsset.h"
#include "Modules/Terrain/SpeedTreeWindManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Tests/Modules/Terrain/TreeTestSupport.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
const AABB kWindTestBox(Vector3f(0.0f, 0.0f, 0.0f), Vector3f(0.5f, 0.5f, 0.5f));

// Zones on game objects of their own, the tree wind manager, and one wind asset that is loaded.
class WindZoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_WindManager = std::make_unique<FreshWindManagerScope>();
        m_Asset = VELTO_NEW(SpeedTreeWindAsset, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Asset);
    }
    void TearDown() override
    {
        for (WindZone* zone : m_Zones)
            WindManager::GetInstance().Remove(*zone);
        DestroySingleObject(m_Asset);
        m_WindManager.reset();
    }
    WindZone& MakeZone(int mode, const Vector3f& position, float windMain = 1.0f, float radius = 20.0f)
    {
        WindZone& zone = MakeTestWindZone(m_Scene, mode, position, windMain, radius);
        m_Zones.push_back(&zone);
        return zone;
    }
    SpeedTreeWindManager& Manager() { return SpeedTreeWindManager::GetInstance(); }

    CameraTestScene m_Scene { false };
    std::vector<WindZone*> m_Zones;
    SpeedTreeWindAsset* m_Asset = nullptr;
    std::unique_ptr<FreshWindManagerScope> m_WindManager;
};

float WindSheetValue(const ShaderPropertySheet& sheet, const char* name, int component)
{
    const RavidoDev::FastPropertyName property(name);
    int offset = sheet.FindPropertyOffset(property, ShaderPropertySheet::kPropVector);
    if (offset < 0)
        offset = sheet.FindPropertyOffset(property, ShaderPropertySheet::kPropFloat);
    float value;
    std::memcpy(&value, sheet.GetValueBytes() + offset + component * 4, sizeof(value));
    return value;
}
} // namespace

TEST_F(WindZoneTest, SphericalZonesReachOnlyWithinTheirRadiusAndABrokenRadiusReachesNothing)
{
    struct Case
    {
        float radius;
        Vector3f position;
        bool reaches;
        float forceScale; // the pulse's attenuation 1 - d² / r²
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { 10.0f, Vector3f(5.5f, 0.0f, 0.0f), true, 1.0f - 25.0f / 100.0f },
        { 10.0f, Vector3f(10.5f, 0.0f, 0.0f), false, 0.0f },
        { 10.0f, Vector3f(20.0f, 0.0f, 0.0f), false, 0.0f },
        // Radius 0 at the box gives 0 / 0 and must not bend trees into NaN.
        { 0.0f, Vector3f(0.5f, 0.0f, 0.0f), false, 0.0f },
        { 0.0f, Vector3f(3.0f, 0.0f, 0.0f), false, 0.0f },
        { nan, Vector3f(3.0f, 0.0f, 0.0f), false, 0.0f },
    };
    for (const Case& c : cases)
    {
        WindZone& zone = MakeZone(WindZone::kSpherical, c.position, 2.0f, c.radius);
        zone.SetWindPulseMagnitude(0.0f);
        Vector4f out(9.0f, 9.0f, 9.0f, 9.0f);
        EXPECT_EQ(c.reaches, zone.ComputeWindVector(kWindTestBox, out)) << c.radius << " at " << c.position.x;
        const Vector4f force = zone.ComputeWindForce(kWindTestBox, 0.0f);
        EXPECT_TRUE(std::isfinite(force.x) && std::isfinite(force.w));
        EXPECT_NEAR(c.forceScale, force.w, 1e-5f);
        if (c.reaches)
        {
            // Aimed at a quarter of the box's height above its centre, at full strength.
            const Vector3f expected = Normalize(Vector3f(0.0f, 0.25f, 0.0f) - c.position);
            EXPECT_NEAR(expected.x, out.x, 1e-6f);
            EXPECT_NEAR(expected.y, out.y, 1e-6f);
            EXPECT_EQ(2.0f, out.w);
        }
        WindManager::GetInstance().Remove(zone);
    }
}

TEST_F(WindZoneTest, AZoneAimingAtItsOwnPositionAddsNothing)
{
    WindZone& zone = MakeZone(WindZone::kSpherical, Vector3f(0.0f, 0.25f, 0.0f));
    Vector4f out;
    EXPECT_FALSE(zone.ComputeWindVector(kWindTestBox, out));
    const Vector4f force = WindManager::GetInstance().ComputeWindForce(kWindTestBox);
    EXPECT_EQ(0.0f, force.x);
    EXPECT_EQ(0.0f, force.w);
}

TEST_F(WindZoneTest, TheListKeepsEnableOrderAndReenablingMovesAZoneToTheBack)
{
    WindZone& a = MakeZone(WindZone::kDirectional, Vector3f::zero);
    WindZone& b = MakeZone(WindZone::kDirectional, Vector3f::zero);
    WindZone& c = MakeZone(WindZone::kDirectional, Vector3f::zero);
    WindManager::GetInstance().Add(a);
    std::vector<WindZone*> order;
    for (const WindZone::Node& node : WindManager::GetInstance().GetList())
        order.push_back(node.GetData());
    EXPECT_EQ((std::vector<WindZone*> { &b, &c, &a }), order);
    WindManager::GetInstance().Remove(c);
    WindManager::GetInstance().Remove(c);
    EXPECT_EQ(2u, WindManager::GetInstance().GetList().size_slow());
}

TEST_F(WindZoneTest, WithoutZonesASettledWindBlowsNothingAndTickWindZeroesTheClocks)
{
    Manager().RegisterGlobalWind(m_Asset->m_Wind);
    Manager().RegisterGlobalWind(m_Asset->m_Wind);
    EXPECT_EQ(1u, Manager().GetGlobalWindCount());
    // A frame without zones first: the global wind is summed once a frame, and a manager an earlier
    // test left alive still holds the sum of its last frame, zones included.
    Manager().Update(Manager().GetTime() + 1.0f);
    SpeedTreeWindTimes times;
    times.m_LastTime = 3.0f;
    times.m_Times[4] = 7.0f;
    SpeedTreeLocalWind* local = nullptr;
    EXPECT_EQ(nullptr, Manager().TickWind(times, local, kWindTestBox, m_Asset));
    EXPECT_EQ(nullptr, local);
    EXPECT_EQ(0.0f, times.m_LastTime);
    EXPECT_EQ(0.0f, times.m_Times[4]);
}

TEST_F(WindZoneTest, ADirectionalZoneDrivesTheGlobalWindOneFrameLaterWithTheTableStrengthClamped)
{
    MakeZone(WindZone::kDirectional, Vector3f::zero, 2.0f);
    SpeedTreeWind::SParams params;
    params.m_fStrengthResponse = 0.0f;
    params.m_fDirectionResponse = 0.0f;
    m_Asset->m_Wind.SetParams(params);
    Manager().RegisterGlobalWind(m_Asset->m_Wind);
    const float start = Manager().GetTime();
    Manager().Update(start + 1.0f);

    SpeedTreeWindTimes times;
    SpeedTreeLocalWind* local = nullptr;
    SpeedTreeWind* wind = Manager().TickWind(times, local, kWindTestBox, m_Asset);
    ASSERT_EQ(&m_Asset->m_Wind, wind);
    Manager().Update(start + 2.0f);
    EXPECT_EQ(2.0f, wind->GetTargetStrength());
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 1.0f), wind->GetTargetDirection());
    EXPECT_EQ(1.0f, wind->GetShaderTable()[3]);
    EXPECT_EQ(nullptr, local);
}

TEST_F(WindZoneTest, ATreeInASphericalZoneGetsALocalWindUntilItHasSettledOutsideIt)
{
    WindZone& zone = MakeZone(WindZone::kSpherical, Vector3f(3.0f, 0.0f, 0.0f), 1.0f, 10.0f);
    SpeedTreeWind::SParams params;
    params.m_fStrengthResponse = 0.0f;
    params.m_fDirectionResponse = 0.0f;
    m_Asset->m_Wind.SetParams(params);
    Manager().RegisterGlobalWind(m_Asset->m_Wind);
    float now = Manager().GetTime();

    SpeedTreeWindTimes times;
    SpeedTreeLocalWind* local = nullptr;
    SpeedTreeWind* wind = Manager().TickWind(times, local, kWindTestBox, m_Asset);
    ASSERT_NE(nullptr, local);
    EXPECT_EQ(&local->m_Wind, wind);
    EXPECT_EQ(1u, Manager().GetLocalWindCount());
    EXPECT_EQ(1.0f, wind->GetTargetStrength());

    // The zone goes; the local wind is asked for nothing, settles, and is then given back.
    WindManager::GetInstance().Remove(zone);
    for (int frame = 0; frame < 3 && local != nullptr; ++frame)
    {
        Manager().Update(now += 1.0f);
        Manager().TickWind(times, local, kWindTestBox, m_Asset);
    }
    EXPECT_EQ(nullptr, local);
    EXPECT_EQ(0u, Manager().GetLocalWindCount());
}

TEST_F(WindZoneTest, ManyLocalWindsComeFromThePoolAndGoBackInAnyOrder)
{
    MakeZone(WindZone::kSpherical, Vector3f(3.0f, 0.0f, 0.0f), 1.0f, 1000.0f);
    std::vector<SpeedTreeLocalWind*> locals(45, nullptr);
    for (SpeedTreeLocalWind*& local : locals)
    {
        Manager().GetWind(kWindTestBox, local, m_Asset);
        ASSERT_NE(nullptr, local);
    }
    EXPECT_EQ(45u, Manager().GetLocalWindCount());
    for (size_t i = 0; i < locals.size(); i += 2)
        Manager().DeleteLocalWind(locals[i]);
    for (size_t i = 1; i < locals.size(); i += 2)
        Manager().DeleteLocalWind(locals[i]);
    Manager().DeleteLocalWind(nullptr);
    EXPECT_EQ(0u, Manager().GetLocalWindCount());
}

TEST_F(WindZoneTest, FilledSheetsCarryTheCallersClocksAndAZeroSheetIsLeftAlone)
{
    SpeedTreeWind wind;
    wind.SetInitialDirectionAndStrength(Vector4f(0.0f, 1.0f, 0.0f, 0.25f));
    wind.Advance(true, 0.0);
    SpeedTreeWindTimes times;
    for (int k = 0; k < SpeedTreeWind::kOscillationRows; ++k)
        times.m_Times[k] = 100.0f + k;

    ShaderPropertySheet sheet(kMemTerrain);
    Manager().PrepareWindProperties(sheet, false);
    EXPECT_EQ(16, sheet.GetPropertyCount());
    Manager().FillWindProperties(sheet, false, &wind, times);
    EXPECT_EQ(1.0f, WindSheetValue(sheet, "_WindEnabled", 0));
    EXPECT_EQ(0.25f, WindSheetValue(sheet, "_ST_WindVector", 3));
    // Table entries 4, 8, 10, 32, 36, 42, 44, 48, 54, 56 are the clocks, in the caller's order.
    struct Clock
    {
        const char* property;
        int component;
    };
    const Clock clocks[SpeedTreeWind::kOscillationRows]
        = { { "_ST_WindGlobal", 0 }, { "_ST_WindBranch", 0 }, { "_ST_WindBranch", 2 }, { "_ST_WindLeaf1Ripple", 0 },
              { "_ST_WindLeaf1Tumble", 0 }, { "_ST_WindLeaf1Twitch", 2 }, { "_ST_WindLeaf2Ripple", 0 },
              { "_ST_WindLeaf2Tumble", 0 }, { "_ST_WindLeaf2Twitch", 2 }, { "_ST_WindFrondRipple", 0 } };
    for (int k = 0; k < SpeedTreeWind::kOscillationRows; ++k)
        EXPECT_EQ(100.0f + k, WindSheetValue(sheet, clocks[k].property, clocks[k].component)) << k;
    EXPECT_EQ(1.0f, WindSheetValue(sheet, "_ST_WindFrondRipple", 3));

    ShaderPropertySheet global(kMemTerrain);
    Manager().FillGlobalWindOnlyPropertiesFrom(global, sheet);
    EXPECT_EQ(4, global.GetPropertyCount());
    EXPECT_EQ(0.0f, WindSheetValue(global, "_ST_WindGlobal", 0));
    EXPECT_EQ(0.25f, WindSheetValue(global, "_ST_WindVector", 3));

    // No wind: zeroed once, then recognised by its hash and not touched again.
    Manager().FillWindProperties(sheet, false, nullptr, times);
    EXPECT_EQ(0.0f, WindSheetValue(sheet, "_WindEnabled", 0));
    EXPECT_EQ(0.0f, WindSheetValue(sheet, "_ST_WindFrondRipple", 3));
    const uint32_t zeroHash = sheet.GetHash();
    // A value changed behind the hash's back shows whether the sheet was written again.
    sheet.SetFloat(RavidoDev::FastPropertyName("_WindEnabled"), 5.0f);
    Manager().FillWindProperties(sheet, false, nullptr, times);
    EXPECT_EQ(zeroHash, sheet.GetHash());
    EXPECT_EQ(5.0f, WindSheetValue(sheet, "_WindEnabled", 0));
}

TEST_F(WindZoneTest, TheManagerRunsInTheWindSlotOfTheFrame)
{
    // The case's own manager shows where start-up puts the step.
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopWindUpdate]);
}

TEST_F(WindZoneTest, ALoadedAssetsWindIsGlobalUntilTheAssetGoesAndStartsNeutral)
{
    const size_t before = Manager().GetGlobalWindCount();
    SpeedTreeWindAsset* asset = VELTO_NEW(SpeedTreeWindAsset, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(asset);
    asset->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(before + 1, Manager().GetGlobalWindCount());
    // Registered without update: the neutral table, and the time recorded.
    EXPECT_EQ(1.0f, asset->m_Wind.GetShaderTable()[0]);
    EXPECT_EQ(1.0f, asset->m_Wind.GetShaderTable()[14 * 4 + 3]);
    EXPECT_EQ(Manager().GetTime(), asset->m_Wind.GetLastTime());
    DestroySingleObject(asset);
    EXPECT_EQ(before, Manager().GetGlobalWindCount());
    Manager().UnregisterGlobalWind(m_Asset->m_Wind);
    EXPECT_EQ(before, Manager().GetGlobalWindCount());
}

TEST_F(WindZoneTest, ALocalWindFollowsAZoneThatMovesAndATreeThatMoves)
{
    WindZone& zone = MakeZone(WindZone::kSpherical, Vector3f(3.0f, 0.0f, 0.0f), 1.0f, 100.0f);
    SpeedTreeLocalWind* local = nullptr;
    float now = Manager().GetTime();
    AABB box = kWindTestBox;
    auto frame = [&]()
    {
        Manager().GetWind(box, local, m_Asset);
        Manager().Update(now += 1.0f);
        return local != nullptr ? local->m_Wind.GetTargetDirection() : Vector3f::zero;
    };
    frame();
    EXPECT_LT(frame().x, 0.0f) << "blowing from +x";
    zone.GetGameObject().QueryComponentTransform()->SetPosition(Vector3f(-3.0f, 0.0f, 0.0f));
    EXPECT_GT(frame().x, 0.0f) << "the zone moved to -x";
    box = AABB(Vector3f(-3.0f, 0.0f, 5.0f), kWindTestBox.GetExtent());
    EXPECT_GT(frame().z, 0.9f) << "the tree moved to +z of the zone";
    Manager().DeleteLocalWind(local);
}
