// Class 198 in stored form: the field order, round trips through the readers, old data's upgrades
// and the reset to defaults.
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/TransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Modules/ParticleSystem/ParticleSystemTestSupport.h"
#include "Tests/Modules/ParticleSystem/StoredVersion1ParticleSystem.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"

// The system's transfer is instantiated here, so the classes its references name are complete.
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
// Every module away from its defaults.
void ChangeEverything(ParticleSystem& system)
{
    system.GetReadOnlyState().lengthInSec = 7.0f;
    system.GetReadOnlyState().scalingMode = 0;
    system.SetRandomSeed(99);
    system.GetInitialModule().startSpeed.SetScalar(3.0f);
    system.GetShapeModule().type = kShapeBox;
    system.GetShapeModule().boxX = 4.0f;
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(33.0f);
    ParticleSystemModule* modules[] = { &system.GetSizeModule(), &system.GetRotationModule(), &system.GetColorModule(),
        &system.GetUVModule(), &system.GetVelocityModule(), &system.GetInheritVelocityModule(),
        &system.GetForceModule(), &system.GetExternalForcesModule(), &system.GetClampVelocityModule(),
        &system.GetSizeBySpeedModule(), &system.GetRotationBySpeedModule(), &system.GetColorBySpeedModule(),
        &system.GetCollisionModule(), &system.GetSubModule() };
    for (ParticleSystemModule* module : modules)
        module->SetEnabled(true);
    system.GetSizeModule().curve.SetScalar(0.5f);
    system.GetRotationModule().curve.SetScalar(2.0f);
    system.GetColorModule().gradient.maxColor = ColorRGBA32(0, 255, 0, 255);
    system.GetUVModule().tilesX = 4;
    system.GetVelocityModule().y.SetScalar(-2.0f);
    system.GetInheritVelocityModule().curve.SetScalar(0.25f);
    system.GetForceModule().randomizePerFrame = true;
    system.GetExternalForcesModule().multiplier = 3.0f;
    system.GetClampVelocityModule().dampen = 0.5f;
    system.GetSizeBySpeedModule().range = Vector2f(1.0f, 4.0f);
    system.GetRotationBySpeedModule().separateAxes = true;
    system.GetColorBySpeedModule().range = Vector2f(2.0f, 3.0f);
    system.GetCollisionModule().type = kCollisionWorld;
    system.GetCollisionModule().quality = 2;
    system.GetSubModule().subEmitterDeath1.SetInstanceID(0);
}

std::vector<std::string> TopFieldNames(const TypeTree& tree)
{
    std::vector<std::string> names;
    const TypeTreeIterator root = tree.Root();
    for (TypeTreeIterator child = root.Children(); !child.IsNull(); child = child.Next())
        names.push_back(child.Name().c_str());
    return names;
}

// Every "range" node of the tree by the name of the node holding it, with its meta flags.
void CollectRangeNodes(const TypeTreeIterator& node, std::vector<std::pair<std::string, uint32_t>>& out)
{
    for (TypeTreeIterator child = node.Children(); !child.IsNull(); child = child.Next())
    {
        if (std::string(child.Name().c_str()) == "range")
            out.push_back(std::make_pair(std::string(node.Name().c_str()), child.GetNode().m_MetaFlag));
        CollectRangeNodes(child, out);
    }
}

bool SameBytes(const dynamic_array<uint8_t>& a, const dynamic_array<uint8_t>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

class ParticleSystemSerializationTest : public ParticleSystemTest
{
};
} // namespace

TEST_F(ParticleSystemSerializationTest, FieldsComeInTheirStoredOrder)
{
    ParticleSystem& system = MakeSystem();
    TypeTree tree;
    GenerateTypeTree(system, &tree, 0);
    std::vector<std::string> names = TopFieldNames(tree);
    ASSERT_GE(names.size(), 26u);
    const std::vector<std::string> expected = { "lengthInSec", "startDelay", "speed", "randomSeed", "looping",
        "prewarm", "playOnAwake", "moveWithTransform", "scalingMode", "InitialModule", "ShapeModule", "EmissionModule",
        "SizeModule", "RotationModule", "ColorModule", "UVModule", "VelocityModule", "InheritVelocityModule",
        "ForceModule", "ExternalForcesModule", "ClampVelocityModule", "SizeBySpeedModule", "RotationBySpeedModule",
        "ColorBySpeedModule", "CollisionModule", "SubModule" };
    // The component's own fields come first.
    names.erase(names.begin(), names.end() - static_cast<long>(expected.size()));
    EXPECT_EQ(expected, names);
    EXPECT_EQ(2, tree.Root().GetNode().m_Version);
}

TEST_F(ParticleSystemSerializationTest, EveryModuleRoundTripsThroughTheStreamedAndSafeReaders)
{
    ParticleSystem& source = MakeSystem("source");
    ChangeEverything(source);
    const dynamic_array<uint8_t> bytes = WriteObjectStream(source);

    ParticleSystem& streamed = MakeSystem("streamed");
    ASSERT_TRUE(ReadObjectStream(streamed, bytes));
    EXPECT_TRUE(SameBytes(bytes, WriteObjectStream(streamed)));
    EXPECT_EQ(4, streamed.GetUVModule().tilesX);
    EXPECT_TRUE(streamed.GetSubModule().GetEnabled());

    ParticleSystem& safe = MakeSystem("safe");
    ReadThroughTypeTree(source, safe);
    EXPECT_TRUE(SameBytes(bytes, WriteObjectStream(safe)));
    EXPECT_TRUE(safe.GetState().invalidateProcedural);
}

TEST_F(ParticleSystemSerializationTest, SpeedRangesAreMarkedForOneRowDisplay)
{
    ParticleSystem& system = MakeSystem();
    TypeTree tree;
    GenerateTypeTree(system, &tree, 0);
    std::vector<std::pair<std::string, uint32_t>> ranges;
    CollectRangeNodes(tree.Root(), ranges);
    const std::vector<std::string> expected = { "SizeBySpeedModule", "RotationBySpeedModule", "ColorBySpeedModule" };
    ASSERT_EQ(expected.size(), ranges.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(expected[i], ranges[i].first);
        EXPECT_EQ(0x200000u, ranges[i].second & 0x200000u) << ranges[i].first;
    }
}

TEST_F(ParticleSystemSerializationTest, VersionOneDelayBecomesACurveAndShapeScalingNotifiesOnce)
{
    ParticleSystem& system = MakeSystem();
    ASSERT_EQ(1, system.GetScalingMode());
    StoredVersion1ParticleSystem stored;
    ReadThroughTypeTree(stored, system);
    EXPECT_EQ(kMMCScalar, system.GetReadOnlyState().startDelay.GetMode());
    EXPECT_FLOAT_EQ(2.5f, system.GetStartDelay());
    EXPECT_EQ(2, system.GetScalingMode());
    EXPECT_TRUE(system.GetState().transformNotificationPending);
    ParticleSystem::Update(system, 0.1f, false, false, 0);
    EXPECT_FALSE(system.GetState().transformNotificationPending);

    // The same data again changes no scaling mode: no second notification.
    ReadThroughTypeTree(stored, system);
    EXPECT_FALSE(system.GetState().transformNotificationPending);
}

TEST_F(ParticleSystemSerializationTest, VersionOneInheritedVelocityEnablesItsModule)
{
    struct Case
    {
        float stored;
        bool enabled;
    };
    for (const Case& c : { Case { 0.3f, true }, Case { 0.0f, false } })
    {
        ParticleSystem& system = MakeSystem();
        StoredVersion1ParticleSystem stored;
        stored.initial.inheritVelocity = c.stored;
        ReadThroughTypeTree(stored, system);
        const InheritVelocityModule& inherit = system.GetInheritVelocityModule();
        EXPECT_EQ(c.enabled, inherit.GetEnabled()) << c.stored;
        if (c.enabled)
        {
            EXPECT_EQ(kMMCScalar, inherit.curve.GetMode());
            EXPECT_FLOAT_EQ(0.3f, inherit.curve.GetScalar());
        }
    }
}

// The fuzz target's version-1 seed, read as the target reads it: the old scalars arrive converted
// and every module stays on.
TEST_F(ParticleSystemSerializationTest, VersionOneSeedReadsConvertedWithEveryModuleOn)
{
    StoredVersion1ParticleSystem stored;
    SetUpEveryModuleVersion1(stored);
    const dynamic_array<uint8_t> bytes = WriteStoredVersion1(stored);
    ASSERT_FALSE(bytes.empty());
    ParticleSystem& system = MakeSystem();
    ReadStoredVersion1<StoredVersion1ParticleSystem>(system, bytes.data(), bytes.size());

    const MinMaxCurve& delay = system.GetReadOnlyState().startDelay;
    EXPECT_EQ(kMMCScalar, delay.GetMode());
    EXPECT_FLOAT_EQ(2.5f, delay.GetScalar());
    EXPECT_EQ(2, system.GetScalingMode());
    const InheritVelocityModule& inherit = system.GetInheritVelocityModule();
    EXPECT_TRUE(inherit.GetEnabled());
    EXPECT_EQ(kMMCScalar, inherit.curve.GetMode());
    EXPECT_FLOAT_EQ(0.3f, inherit.curve.GetScalar());
    const CollisionModule& collision = system.GetCollisionModule();
    EXPECT_TRUE(collision.GetEnabled());
    EXPECT_EQ(kMMCScalar, collision.bounce.GetMode());
    EXPECT_FLOAT_EQ(0.3f, collision.bounce.GetScalar());

    const ParticleSystemModule* modules[]
        = { &system.GetShapeModule(), &system.GetEmissionModule(), &system.GetSizeModule(), &system.GetRotationModule(),
              &system.GetColorModule(), &system.GetUVModule(), &system.GetVelocityModule(), &system.GetForceModule(),
              &system.GetExternalForcesModule(), &system.GetClampVelocityModule(), &system.GetSizeBySpeedModule(),
              &system.GetRotationBySpeedModule(), &system.GetColorBySpeedModule(), &system.GetSubModule() };
    for (const ParticleSystemModule* module : modules)
        EXPECT_TRUE(module->GetEnabled());
    EXPECT_EQ(kShapeBox, system.GetShapeModule().type);
    EXPECT_EQ(4, system.GetUVModule().tilesY);
}

TEST_F(ParticleSystemSerializationTest, SmartResetRestoresEveryModulesDefaults)
{
    ParticleSystem& system = MakeSystem("changed");
    const dynamic_array<uint8_t> defaults = WriteObjectStream(system);
    ParticleSystemRenderer& renderer = Attach<ParticleSystemRenderer>(NodeOf(system));
    ChangeEverything(system);
    system.SmartReset();
    EXPECT_TRUE(SameBytes(defaults, WriteObjectStream(system)));
    EXPECT_EQ(&renderer, system.GetRenderer()) << "a renderer already there is kept";
}

TEST_F(ParticleSystemSerializationTest, StoredModesOutsideTheirEnumerationsLoadAsTheDefaults)
{
    // Each row stores one field out of range and names the value it loads as, with the field's
    // name in the error.
    struct Case
    {
        const char* field;
        void (*store)(ParticleSystem&);
        int (*loaded)(ParticleSystem&);
        int expected;
    };
    const Case cases[] = {
        { "Particle curve mode", [](ParticleSystem& s) { s.GetInitialModule().startSize.minMaxState = 7; },
            [](ParticleSystem& s) { return int(s.GetInitialModule().startSize.minMaxState); }, kMMCScalar },
        { "Particle curve mode", [](ParticleSystem& s) { s.GetCollisionModule().bounce.minMaxState = -1; },
            [](ParticleSystem& s) { return int(s.GetCollisionModule().bounce.minMaxState); }, kMMCScalar },
        { "Particle gradient mode", [](ParticleSystem& s) { s.GetColorModule().gradient.minMaxState = 4; },
            [](ParticleSystem& s) { return int(s.GetColorModule().gradient.minMaxState); }, kMMGColor },
        { "Particle inherited velocity mode", [](ParticleSystem& s) { s.GetInheritVelocityModule().mode = 2; },
            [](ParticleSystem& s) { return s.GetInheritVelocityModule().mode; }, kInheritVelocityInitial },
        { "Particle emission type", [](ParticleSystem& s) { s.GetEmissionModule().GetEmissionData().type = 512; },
            [](ParticleSystem& s) { return s.GetEmissionModule().GetEmissionData().type; }, kEmissionTypeTime },
        { "Particle collision type", [](ParticleSystem& s) { s.GetCollisionModule().type = -3; },
            [](ParticleSystem& s) { return s.GetCollisionModule().type; }, kCollisionPlanes },
        { "Particle collision mode", [](ParticleSystem& s) { s.GetCollisionModule().collisionMode = 2; },
            [](ParticleSystem& s) { return s.GetCollisionModule().collisionMode; }, 0 },
        { "Particle collision quality", [](ParticleSystem& s) { s.GetCollisionModule().quality = 3; },
            [](ParticleSystem& s) { return s.GetCollisionModule().quality; }, 0 },
        // The count sizes every world query's buffers: the largest int asked for gigabytes.
        { "Particle collision shape count",
            [](ParticleSystem& s) { s.GetCollisionModule().maxCollisionShapes = 0x7FFFFFFF; },
            [](ParticleSystem& s) { return s.GetCollisionModule().maxCollisionShapes; }, 256 },
        { "Particle collision shape count", [](ParticleSystem& s) { s.GetCollisionModule().maxCollisionShapes = -1; },
            [](ParticleSystem& s) { return s.GetCollisionModule().maxCollisionShapes; }, 256 },
    };
    for (const Case& c : cases)
    {
        ParticleSystem& source = MakeSystem("source");
        c.store(source);
        const dynamic_array<uint8_t> bytes = WriteObjectStream(source);
        for (bool safe : { false, true })
        {
            ConsoleCapture capture;
            ParticleSystem& target = MakeSystem("target");
            if (safe)
                ReadThroughTypeTree(source, target);
            else
                ASSERT_TRUE(ReadObjectStream(target, bytes)) << c.field;
            EXPECT_EQ(c.expected, c.loaded(target)) << c.field << (safe ? " (safe reader)" : "");
            EXPECT_TRUE(capture.Contains(c.field)) << capture.Get();
        }
    }
}

TEST_F(ParticleSystemSerializationTest, StoredModesInsideTheirEnumerationsLoadUnchanged)
{
    ParticleSystem& source = MakeSystem("source");
    source.GetInitialModule().startSize.SetMode(kMMCTwoConstants);
    source.GetColorModule().gradient.minMaxState = kMMGRandomBetweenTwoGradients;
    source.GetInheritVelocityModule().mode = kInheritVelocityCurrent;
    source.GetEmissionModule().GetEmissionData().type = kEmissionTypeDistance;
    source.GetCollisionModule().type = kCollisionWorld;
    source.GetCollisionModule().collisionMode = 1;
    source.GetCollisionModule().quality = 2;
    source.GetCollisionModule().maxCollisionShapes = CollisionModule::kMaxStoredCollisionShapes;
    const dynamic_array<uint8_t> bytes = WriteObjectStream(source);
    ConsoleCapture capture;
    ParticleSystem& target = MakeSystem("target");
    ASSERT_TRUE(ReadObjectStream(target, bytes));
    EXPECT_TRUE(SameBytes(bytes, WriteObjectStream(target)));
    EXPECT_FALSE(capture.Contains("out of range")) << capture.Get();
}
