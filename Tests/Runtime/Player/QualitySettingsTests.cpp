#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Player/PlayerPrefs.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/XmlOptions.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Stands in for the texture, LOD and screen layers: records what was pushed to them.
class RecordingTargets : public QualitySettingsTargets
{
public:
    void SetAnisoLimit(int mode) override { m_Calls.push_back("aniso " + std::to_string(mode)); }
    void SetMasterTextureLimit(int limit, bool) override { m_Calls.push_back("texture " + std::to_string(limit)); }
    bool HasLODGroupManager() override { return m_HasLODGroups; }
    void SetLODBias(float bias) override { m_LODBias = bias; }
    void SetMaximumLODLevel(int level) override { m_MaximumLOD = level; }
    void ReapplyRequestedResolution() override { ++m_ResolutionReapplied; }

    std::vector<std::string> m_Calls;
    bool m_HasLODGroups = true;
    float m_LODBias = -1.0f;
    int m_MaximumLOD = -1;
    int m_ResolutionReapplied = 0;
};

// Data of the current layout with one level of chosen values.
struct StoredQualitySettings
{
    DECLARE_SERIALIZE(QualitySettings)
    int m_CurrentQuality = 0;
    std::vector<QualitySettings::QualitySetting> m_QualitySettings;
    int m_StrippedMaximumLODLevel = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(5);
        transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
        transfer.Transfer(m_QualitySettings, "m_QualitySettings");
        transfer.Transfer(m_StrippedMaximumLODLevel, "m_StrippedMaximumLODLevel");
    }
};

// Data of an old version with no per-level fields at all.
template<int Version>
struct StoredOldQualitySettings
{
    DECLARE_SERIALIZE(QualitySettings)
    int m_CurrentQuality = 5;
    int m_DefaultMobileQuality = 1;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(Version);
        transfer.Transfer(m_CurrentQuality, "m_CurrentQuality");
        transfer.Transfer(m_DefaultMobileQuality, "m_DefaultMobileQuality");
    }
};

class QualitySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareManagerContextForTests();
        GetPlayerPrefsOptions() = XmlOptions();
        SetQualitySettingsTargets(&m_Targets);
        m_Settings = Produce();
        ASSERT_NE(nullptr, m_Settings);
        m_Targets = RecordingTargets();
    }
    void TearDown() override
    {
        DestroySingleObject(m_Settings);
        SetQualitySettingsTargets(nullptr);
        GetPlayerPrefsOptions() = XmlOptions();
    }
    static QualitySettings* Produce()
    {
        return static_cast<QualitySettings*>(
            Object::Produce(kClassIDQualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
    }

    RecordingTargets m_Targets;
    QualitySettings* m_Settings = nullptr;
};

TEST_F(QualitySettingsTest, SixDefaultLevelsWithFantasticCurrent)
{
    const std::vector<VeltoStr> names = m_Settings->GetQualitySettingsNames();
    const char* const expected[] = { "Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic" };
    ASSERT_EQ(6u, names.size());
    for (int i = 0; i < 6; ++i)
        EXPECT_STREQ(expected[i], names[i].c_str());
    EXPECT_EQ(5, m_Settings->GetCurrentIndex());
    const QualitySettings::QualitySetting& fantastic = m_Settings->GetCurrent();
    EXPECT_EQ(4, fantastic.pixelLightCount);
    EXPECT_EQ(4, fantastic.shadowCascades);
    EXPECT_EQ(150.0f, fantastic.shadowDistance);
    EXPECT_EQ(4096, fantastic.particleRaycastBudget);
    EXPECT_EQ(2.0f, fantastic.lodBias);
    const QualitySettings::QualitySetting& good = m_Settings->GetQualityForIndex(3);
    EXPECT_TRUE(good.softVegetation && good.realtimeReflectionProbes && good.billboardsFaceCameraPosition);
    EXPECT_FALSE(good.softParticles);
    EXPECT_EQ(1, good.vSyncCount);
    // A default-constructed level is "Fastest", fractions included.
    const QualitySettings::QualitySetting fresh;
    const QualitySettings::QualitySetting& fastest = m_Settings->GetQualityForIndex(0);
    dynamic_array<uint8_t> freshBytes, fastestBytes;
    QualitySettings::QualitySetting copy = fresh;
    ASSERT_TRUE(WriteValueToVector(copy, &freshBytes, 0));
    copy = fastest;
    ASSERT_TRUE(WriteValueToVector(copy, &fastestBytes, 0));
    EXPECT_TRUE(freshBytes.size() == fastestBytes.size()
        && std::equal(freshBytes.begin(), freshBytes.end(), fastestBytes.begin()));
    EXPECT_EQ(0.33333334f, fresh.shadowCascade2Split);
    EXPECT_EQ(0.46666667f, fresh.shadowCascade4Split.z);
}

TEST_F(QualitySettingsTest, ChoosingALevelClampsSavesAndApplies)
{
    m_Settings->SetCurrentIndex(9, true);
    EXPECT_EQ(5, m_Settings->GetCurrentIndex());
    EXPECT_EQ(5, PlayerPrefs::GetInt("VeltoGraphicsQuality", -1));
    ASSERT_EQ(2u, m_Targets.m_Calls.size());
    EXPECT_EQ("aniso 2", m_Targets.m_Calls[0]);
    EXPECT_EQ("texture 0", m_Targets.m_Calls[1]);
    EXPECT_EQ(2.0f, m_Targets.m_LODBias);
    EXPECT_EQ(0, m_Targets.m_ResolutionReapplied);

    // Good to Beautiful changes anti-aliasing: the resolution is applied again, when allowed.
    EXPECT_TRUE(m_Settings->SetCurrent("Good", true));
    EXPECT_EQ(1, m_Targets.m_ResolutionReapplied);
    EXPECT_TRUE(m_Settings->SetCurrent("Beautiful", false));
    EXPECT_EQ(1, m_Targets.m_ResolutionReapplied);
    EXPECT_TRUE(m_Settings->SetCurrent("Good", true));
    EXPECT_EQ(2, m_Targets.m_ResolutionReapplied);
    // Beautiful and Fantastic share anti-aliasing and vsync: nothing expensive.
    m_Settings->SetCurrentIndex(4, true);
    const int before = m_Targets.m_ResolutionReapplied;
    m_Settings->SetCurrentIndex(5, true);
    EXPECT_EQ(before, m_Targets.m_ResolutionReapplied);

    EXPECT_FALSE(m_Settings->SetCurrent("good", true));
    EXPECT_FALSE(m_Settings->SetCurrent("Goo", true));
    EXPECT_EQ(5, m_Settings->GetCurrentIndex());
}

TEST_F(QualitySettingsTest, TheSavedLevelWinsOverTheDataAtLoad)
{
    PlayerPrefs::SetInt("VeltoGraphicsQuality", 3);
    StoredQualitySettings stored;
    stored.m_CurrentQuality = 5;
    stored.m_QualitySettings = QualitySettings::MakeDefaultLevels();
    stored.m_StrippedMaximumLODLevel = 3;
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteValueToVector(stored, &bytes, 0));
    ASSERT_TRUE(ReadObjectFromVector(m_Settings, bytes));
    SetIsWorldPlaying(true);
    CompletedReadObjectFromVector(*m_Settings);
    SetIsWorldPlaying(false);
    EXPECT_EQ(3, m_Settings->GetCurrentIndex());
    EXPECT_STREQ("Good", m_Settings->GetCurrent().name.c_str());
    // While the game runs the stripped LODs are never asked for.
    EXPECT_EQ(3, m_Targets.m_MaximumLOD);
    EXPECT_EQ(1.0f, m_Targets.m_LODBias);

    // A saved level beyond the list is clamped.
    PlayerPrefs::SetInt("VeltoGraphicsQuality", 40);
    m_Settings->AwakeFromLoad(kDidLoadFromDisk);
    EXPECT_EQ(5, m_Settings->GetCurrentIndex());
}

TEST_F(QualitySettingsTest, TheConsistencyCheckCorrectsEveryLevel)
{
    struct Case
    {
        int antiAliasing;
        int expectedAntiAliasing;
        int cascades;
        int expectedCascades;
        int blendWeights;
        int expectedBlendWeights;
    };
    const Case cases[] = { { 6, 4, 3, 2, 3, 2 }, { 1, 0, 0, 1, 0, 1 }, { 3, 2, 9, 4, 7, 4 }, { 100, 8, 2, 2, 2, 2 },
        { -5, 0, 4, 4, 4, 4 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.antiAliasing);
        StoredQualitySettings stored;
        QualitySettings::QualitySetting level;
        level.antiAliasing = c.antiAliasing;
        level.shadowCascades = c.cascades;
        level.blendWeights = c.blendWeights;
        level.shadows = 7;
        level.textureQuality = 11;
        level.vSyncCount = -1;
        level.lodBias = -2.0f;
        level.shadowDistance = -1.0f;
        level.maximumLODLevel = 8;
        stored.m_QualitySettings.push_back(level);
        stored.m_CurrentQuality = 4;
        dynamic_array<uint8_t> bytes;
        ASSERT_TRUE(WriteValueToVector(stored, &bytes, 0));
        ASSERT_TRUE(ReadObjectFromVector(m_Settings, bytes));
        m_Settings->CheckConsistency();
        const QualitySettings::QualitySetting& checked = m_Settings->GetCurrent();
        EXPECT_EQ(0, m_Settings->GetCurrentIndex());
        EXPECT_EQ(c.expectedAntiAliasing, checked.antiAliasing);
        EXPECT_EQ(c.expectedCascades, checked.shadowCascades);
        EXPECT_EQ(c.expectedBlendWeights, checked.blendWeights);
        EXPECT_EQ(2, checked.shadows);
        EXPECT_EQ(10, checked.textureQuality);
        EXPECT_EQ(0, checked.vSyncCount);
        EXPECT_EQ(0.0f, checked.lodBias);
        EXPECT_EQ(0.0f, checked.shadowDistance);
        EXPECT_EQ(7, checked.maximumLODLevel);
    }
    // An empty list gets the "Good" level alone.
    StoredQualitySettings empty;
    dynamic_array<uint8_t> bytes;
    ASSERT_TRUE(WriteValueToVector(empty, &bytes, 0));
    ASSERT_TRUE(ReadObjectFromVector(m_Settings, bytes));
    m_Settings->CheckConsistency();
    ASSERT_EQ(1, m_Settings->GetQualitySettingsCount());
    EXPECT_STREQ("Good", m_Settings->GetCurrent().name.c_str());
}

TEST_F(QualitySettingsTest, SettersClampAndOnlySomeApply)
{
    m_Settings->SetAsyncUploadBufferSize(1000);
    EXPECT_EQ(512, m_Settings->GetCurrent().asyncUploadBufferSize);
    m_Settings->SetAsyncUploadBufferSize(1);
    EXPECT_EQ(2, m_Settings->GetCurrent().asyncUploadBufferSize);
    m_Settings->SetAsyncUploadTimeSlice(0);
    EXPECT_EQ(1, m_Settings->GetCurrent().asyncUploadTimeSlice);
    m_Settings->SetAsyncUploadTimeSlice(40);
    EXPECT_EQ(33, m_Settings->GetCurrent().asyncUploadTimeSlice);
    m_Settings->SetShadowCascades(3);
    EXPECT_EQ(2, m_Settings->GetCurrent().shadowCascades);
    m_Settings->SetShadowDistance(-3.0f);
    EXPECT_EQ(0.0f, m_Settings->GetShadowDistanceForRendering());
    m_Settings->SetShadowCascade4Split(Vector3f(-1.0f, 0.5f, 2.0f));
    EXPECT_EQ(0.0f, m_Settings->GetCurrent().shadowCascade4Split.x);
    EXPECT_EQ(1.0f, m_Settings->GetCurrent().shadowCascade4Split.z);
    EXPECT_TRUE(m_Targets.m_Calls.empty());

    // These apply, and only when the value changes.
    m_Settings->SetLODBias(2.0f);
    EXPECT_TRUE(m_Targets.m_Calls.empty());
    m_Settings->SetLODBias(0.5f);
    EXPECT_EQ(0.5f, m_Targets.m_LODBias);
    m_Settings->SetAntiAliasing(2);
    EXPECT_EQ(0, m_Targets.m_ResolutionReapplied);
    m_Settings->SetAntiAliasing(6);
    EXPECT_EQ(4, m_Settings->GetCurrent().antiAliasing);
    EXPECT_EQ(1, m_Targets.m_ResolutionReapplied);
    // Without a LOD group manager the LOD values are not pushed.
    m_Targets.m_HasLODGroups = false;
    m_Settings->SetLODBias(0.7f);
    EXPECT_EQ(0.5f, m_Targets.m_LODBias);
}

TEST_F(QualitySettingsTest, OldVersionsAreConverted)
{
    // Version 3 without any per-level field: the six defaults, current from the mobile default.
    StoredOldQualitySettings<3> version3;
    ReadThroughTypeTree(version3, *m_Settings);
    m_Settings->CheckConsistency();
    ASSERT_EQ(6, m_Settings->GetQualitySettingsCount());
    EXPECT_EQ(1, m_Settings->GetCurrentIndex());
    EXPECT_EQ(1, m_Settings->GetQualityForIndex(5).shadowProjection);
    EXPECT_EQ(150.0f, m_Settings->GetQualityForIndex(5).shadowDistance);

    // Version 2 had no shadow projection choice.
    StoredOldQualitySettings<2> version2;
    ReadThroughTypeTree(version2, *m_Settings);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(0, m_Settings->GetQualityForIndex(i).shadowProjection) << i;
}

TEST_F(QualitySettingsTest, WriteAndReadKeepsEveryLevel)
{
    m_Settings->SetCurrentIndex(2, false);
    m_Settings->SetPixelLightCount(7);
    m_Settings->SetStrippedMaximumLODLevel(2);
    dynamic_array<uint8_t> written;
    ASSERT_TRUE(WriteObjectToVector(*m_Settings, &written));
    QualitySettings* copy = Produce();
    ASSERT_TRUE(ReadObjectFromVector(copy, written));
    dynamic_array<uint8_t> rewritten;
    ASSERT_TRUE(WriteObjectToVector(*copy, &rewritten));
    EXPECT_TRUE(written.size() == rewritten.size() && std::equal(written.begin(), written.end(), rewritten.begin()));
    EXPECT_EQ(2, copy->GetCurrentIndex());
    EXPECT_EQ(7, copy->GetCurrent().pixelLightCount);
    EXPECT_EQ(2, copy->GetStrippedMaximumLODLevel());
    DestroySingleObject(copy);
}
} // namespace
