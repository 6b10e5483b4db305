#include "Modules/Physics/PhysicMaterial.h"
#include "Tests/Modules/Physics/PhysicsTestSupport.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

using namespace physx;

namespace
{
// Material data written under the field's old spelling.
struct OldSpellingMaterialData
{
    DECLARE_SERIALIZE(PhysicMaterial)
    ConstantString m_Name;
    float dynamicFriction = 0.25f;
    float staticFriction = 0.5f;
    float bouncyness = 0.75f;
    int frictionCombine = 3;
    int bounceCombine = 1;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(dynamicFriction, "dynamicFriction");
        transfer.Transfer(staticFriction, "staticFriction");
        transfer.Transfer(bouncyness, "bouncyness");
        transfer.Transfer(frictionCombine, "frictionCombine");
        transfer.Transfer(bounceCombine, "bounceCombine");
    }
};
} // namespace

class PhysicMaterialTest : public PhysicsSceneTest
{
protected:
    void TearDown() override
    {
        // Shapes let go of the materials before the materials go.
        for (Velto::Component* component : m_Components)
            if (Collider* collider = dynamic_cast<Collider*>(component))
                collider->SetMaterial(PPtr<PhysicMaterial>());
        for (PhysicMaterial* material : m_Materials)
            DestroySingleObject(material);
        m_Materials.clear();
        PhysicsSceneTest::TearDown();
    }

    PhysicMaterial& MakeMaterial(const char* name, bool awake = true)
    {
        PhysicMaterial& material = *VELTO_NEW(PhysicMaterial, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(&material);
        material.Reset();
        material.SetName(name);
        if (awake)
            material.AwakeFromLoad(kDefaultAwakeFromLoad);
        m_Materials.push_back(&material);
        return material;
    }
    PhysicMaterial& Instantiated(PhysicMaterial* source, Object& owner)
    {
        PhysicMaterial* material = PhysicMaterial::GetInstantiatedMaterial(source, owner);
        EXPECT_NE(nullptr, material);
        if (std::find(m_Materials.begin(), m_Materials.end(), material) == m_Materials.end())
            m_Materials.push_back(material);
        return *material;
    }

    std::vector<PhysicMaterial*> m_Materials;
};

TEST_F(PhysicMaterialTest, CombineModesAreStoredInTheKitNumberingAndReadInTheEngines)
{
    struct Row
    {
        int engineValue;
        int storedKitValue;
        int readBack;
    };
    const Row rows[] = { { 0, 0, 0 }, { 1, 2, 1 }, { 2, 1, 2 }, { 3, 3, 3 }, { 4, 0, 0 }, { -1, 0, 0 } };
    PhysicMaterial& material = MakeMaterial("Combine");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.engineValue);
        material.SetFrictionCombine(row.engineValue);
        material.SetBounceCombine(row.engineValue);
        PhysicMaterialDesc desc {};
        material.DumpDesc(desc);
        EXPECT_EQ(row.storedKitValue, desc.frictionCombine);
        EXPECT_EQ(row.storedKitValue, desc.bounceCombine);
        EXPECT_EQ(row.readBack, material.GetFrictionCombine());
        EXPECT_EQ(row.readBack, material.GetBounceCombine());
        EXPECT_EQ(row.storedKitValue, material.GetPxMaterial()->getFrictionCombineMode());
        EXPECT_EQ(row.storedKitValue, material.GetPxMaterial()->getRestitutionCombineMode());
    }
    // Stored kit values outside 1..3 read as average.
    for (int stored : { 0, 5, -3 })
    {
        PhysicMaterialDesc desc { stored, stored, 0.6f, 0.6f, 0.0f };
        material.LoadDesc(desc);
        EXPECT_EQ(0, material.GetFrictionCombine());
        EXPECT_EQ(0, material.GetBounceCombine());
    }
}

TEST_F(PhysicMaterialTest, OutOfRangeValuesAreLoggedAndCorrectedInTheMaterialAndItsKitMaterial)
{
    struct Row
    {
        void (PhysicMaterial::*setter)(float);
        float (PhysicMaterial::*getter)() const;
        PxReal (PxMaterial::*kitGetter)() const;
        float value;
        float stored;
        const char* message;
    };
    const Row rows[] = {
        { &PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, &PxMaterial::getRestitution, 1.5f, 1.0f,
            "Physics material Ice cannot have bounciness = 1.500000" },
        { &PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, &PxMaterial::getRestitution, -0.5f, 0.0f,
            "Physics material Ice cannot have bounciness = -0.500000" },
        { &PhysicMaterial::SetBounciness, &PhysicMaterial::GetBounciness, &PxMaterial::getRestitution, 0.25f, 0.25f,
            nullptr },
        { &PhysicMaterial::SetDynamicFriction, &PhysicMaterial::GetDynamicFriction, &PxMaterial::getDynamicFriction,
            -2.0f, 0.0f, "Physics material Ice cannot have dynamicFriction = -2.000000" },
        { &PhysicMaterial::SetDynamicFriction, &PhysicMaterial::GetDynamicFriction, &PxMaterial::getDynamicFriction,
            3.0f, 3.0f, nullptr },
        { &PhysicMaterial::SetStaticFriction, &PhysicMaterial::GetStaticFriction, &PxMaterial::getStaticFriction, -1.0f,
            0.0f, "Physics material Ice cannot have staticFriction = -1.000000" },
    };
    PhysicMaterial& material = MakeMaterial("Ice");
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.value);
        m_Console.Clear();
        (material.*row.setter)(row.value);
        EXPECT_EQ(row.stored, (material.*row.getter)());
        EXPECT_EQ(row.stored, (material.GetPxMaterial()->*row.kitGetter)());
        if (row.message != nullptr)
            EXPECT_TRUE(m_Console.Contains(row.message)) << m_Console.Get();
        else
            EXPECT_EQ("", m_Console.Get());
    }
}

TEST_F(PhysicMaterialTest, AwakeCreatesOneKitMaterialWithTheValuesAndCleanUpReleasesIt)
{
    PhysicMaterial& material = MakeMaterial("Rubber", false);
    PhysicMaterialDesc desc { 3, 1, 0.2f, 0.3f, 1.5f };
    material.LoadDesc(desc);
    PxKitClearCallLog();
    material.AwakeFromLoad(kDefaultAwakeFromLoad);
    material.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1, PxKitCountCalls("PxPhysics::createMaterial"));
    PxMaterial* kit = material.GetPxMaterial();
    ASSERT_NE(nullptr, kit);
    EXPECT_EQ(0.2f, kit->getDynamicFriction());
    EXPECT_EQ(0.3f, kit->getStaticFriction());
    EXPECT_EQ(1.0f, kit->getRestitution());
    EXPECT_EQ(PxCombineMode::eMAX, kit->getFrictionCombineMode());
    EXPECT_EQ(PxCombineMode::eMIN, kit->getRestitutionCombineMode());
    // The stored value stays as loaded; only the kit sees it clamped.
    EXPECT_EQ(1.5f, material.GetBounciness());

    const PxU32 materialsBefore = GetDynamicsSDK()->getNbMaterials();
    material.ReleasePxMaterial();
    EXPECT_EQ(nullptr, material.GetPxMaterial());
    EXPECT_EQ(materialsBefore - 1, GetDynamicsSDK()->getNbMaterials());
    material.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, material.GetPxMaterial());
    PxKitClearCallLog();
    m_Materials.erase(std::find(m_Materials.begin(), m_Materials.end(), &material));
    DestroySingleObject(&material);
    EXPECT_EQ(1, PxKitCountCalls("PxMaterial::release"));
}

TEST_F(PhysicMaterialTest, TheDefaultMaterialMirrorsBounceAndCombineAtOnceAndFrictionAtTheNextAwake)
{
    PhysicMaterial& material = MakeMaterial("Ground");
    material.SetDynamicFriction(0.1f);
    m_PhysicsManager->SetDefaultMaterial(&material);
    ASSERT_TRUE(material.IsDefaultMaterial());
    PxMaterial* kitDefault = PhysicsManager::GetDefaultPxMaterial();
    ASSERT_NE(nullptr, kitDefault);
    ASSERT_NE(kitDefault, material.GetPxMaterial());
    EXPECT_EQ(0.1f, kitDefault->getDynamicFriction());

    material.SetBounciness(0.5f);
    material.SetFrictionCombine(1);
    material.SetBounceCombine(3);
    EXPECT_EQ(0.5f, kitDefault->getRestitution());
    EXPECT_EQ(PxCombineMode::eMULTIPLY, kitDefault->getFrictionCombineMode());
    EXPECT_EQ(PxCombineMode::eMAX, kitDefault->getRestitutionCombineMode());

    material.SetDynamicFriction(0.9f);
    material.SetStaticFriction(0.8f);
    EXPECT_EQ(0.1f, kitDefault->getDynamicFriction());
    EXPECT_EQ(0.6f, kitDefault->getStaticFriction());
    material.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(0.9f, kitDefault->getDynamicFriction());
    EXPECT_EQ(0.8f, kitDefault->getStaticFriction());

    // Another material changes only its own kit material.
    PhysicMaterial& other = MakeMaterial("Other");
    other.SetBounciness(1.0f);
    EXPECT_FALSE(other.IsDefaultMaterial());
    EXPECT_EQ(0.5f, kitDefault->getRestitution());
}

TEST_F(PhysicMaterialTest, AnInstantiatedMaterialIsTheOwnersOneCopy)
{
    TestSceneNode node = MakeNode("Owner");
    TestSceneNode otherNode = MakeNode("Other");
    SphereCollider& owner = AddSphere(node);
    SphereCollider& otherOwner = AddSphere(otherNode);

    PhysicMaterial& fresh = Instantiated(nullptr, owner);
    EXPECT_STREQ("Default (Instance)", fresh.GetName());
    EXPECT_EQ(owner.GetInstanceID(), fresh.GetOwnerInstanceID());
    EXPECT_LT(fresh.GetInstanceID(), 0);
    EXPECT_NE(nullptr, fresh.GetPxMaterial());
    // The defaults, not the scene default's values.
    EXPECT_EQ(0.6f, fresh.GetDynamicFriction());
    EXPECT_EQ(0.0f, fresh.GetBounciness());
    EXPECT_EQ(&fresh, &Instantiated(&fresh, owner));

    PhysicMaterial& ice = MakeMaterial("Ice");
    ice.SetDynamicFriction(0.05f);
    ice.SetBounciness(0.3f);
    ice.SetFrictionCombine(2);
    PhysicMaterial& copy = Instantiated(&ice, owner);
    EXPECT_NE(&ice, &copy);
    EXPECT_STREQ("Ice (Instance)", copy.GetName());
    EXPECT_EQ(0.05f, copy.GetDynamicFriction());
    EXPECT_EQ(0.3f, copy.GetBounciness());
    EXPECT_EQ(2, copy.GetFrictionCombine());
    EXPECT_EQ(0.05f, copy.GetPxMaterial()->getDynamicFriction());
    // The owner's copy read by another owner is copied again.
    PhysicMaterial& second = Instantiated(&copy, otherOwner);
    EXPECT_NE(&copy, &second);
    EXPECT_STREQ("Ice (Instance) (Instance)", second.GetName());
}

TEST_F(PhysicMaterialTest, DataWithTheOldBouncinessSpellingLoadsItsBounciness)
{
    // What the class initialisation registers (the test registry does not initialise the class).
    PhysicMaterial::InitializeClass();
    PhysicMaterial& material = MakeMaterial("Old", false);
    OldSpellingMaterialData stored;
    ReadThroughTypeTree(stored, material);
    EXPECT_EQ(0.75f, material.GetBounciness());
    EXPECT_EQ(0.25f, material.GetDynamicFriction());
    EXPECT_EQ(0.5f, material.GetStaticFriction());
    EXPECT_EQ(3, material.GetFrictionCombine());
    EXPECT_EQ(2, material.GetBounceCombine());
}

// Damaged data may store any number as a combine mode: the kit material averages, and the kit is
// never handed a mode it does not have (an error of its own, and no value of its enumeration).
TEST_F(PhysicMaterialTest, AStoredCombineModeTheKitDoesNotHaveAverages)
{
    for (int stored : { 4, -3, 758653029 })
    {
        SCOPED_TRACE(stored);
        OldSpellingMaterialData data;
        data.frictionCombine = stored;
        data.bounceCombine = stored;
        PhysicMaterial& material = MakeMaterial("Stored", false);
        ReadThroughTypeTree(data, material);
        m_Console.Clear();
        material.AwakeFromLoad(kDidLoadFromDisk);
        ASSERT_NE(nullptr, material.GetPxMaterial());
        EXPECT_EQ(PxCombineMode::eAVERAGE, material.GetPxMaterial()->getFrictionCombineMode());
        EXPECT_EQ(PxCombineMode::eAVERAGE, material.GetPxMaterial()->getRestitutionCombineMode());
        EXPECT_EQ(0, material.GetFrictionCombine());
        EXPECT_EQ("", m_Console.Get());
    }
}

TEST_F(PhysicMaterialTest, ShapesUseTheirMaterialsKitMaterialOrTheDefaultOne)
{
    PhysicMaterial& material = MakeMaterial("Metal");
    TestSceneNode node = MakeNode("Ball");
    SphereCollider& sphere = AddSphere(node);
    PxMaterial* used = nullptr;
    ASSERT_NE(nullptr, sphere.GetShape());
    sphere.GetShape()->getMaterials(&used, 1);
    EXPECT_EQ(PhysicsManager::GetDefaultPxMaterial(), used);

    sphere.SetMaterial(&material);
    sphere.GetShape()->getMaterials(&used, 1);
    EXPECT_EQ(material.GetPxMaterial(), used);
    sphere.ReCreate();
    sphere.GetShape()->getMaterials(&used, 1);
    EXPECT_EQ(material.GetPxMaterial(), used);

    // A reference naming an object of another class is no material.
    sphere.SetMaterial(PPtr<PhysicMaterial>(sphere.GetInstanceID()));
    EXPECT_EQ(nullptr, sphere.GetPxMaterial());
    sphere.GetShape()->getMaterials(&used, 1);
    EXPECT_EQ(PhysicsManager::GetDefaultPxMaterial(), used);
}

TEST_F(PhysicMaterialTest, KitMaterialsAreReleasedBeforeTheKitGoesAndRemadeWithARebuiltScene)
{
    PhysicMaterial& material = MakeMaterial("Stone");
    material.SetBounciness(0.4f);
    PxKitClearCallLog();
    m_PhysicsManager->RecreateScene();
    ASSERT_EQ(1, PxKitCountCalls("PxPhysics::createScene"));
    EXPECT_EQ(1, PxKitCountCalls("PxMaterial::release"));
    ASSERT_NE(nullptr, material.GetPxMaterial());
    EXPECT_EQ(0.4f, material.GetPxMaterial()->getRestitution());

    // A material that outlives the kit keeps no pointer into it.
    RestartKit();
    EXPECT_EQ(nullptr, material.GetPxMaterial());
    material.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, material.GetPxMaterial());
    EXPECT_EQ(0.4f, material.GetPxMaterial()->getRestitution());
}
