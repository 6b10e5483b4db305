#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/Component.h"
#include "Runtime/Objects/SceneGraph/GarbageCollectSharedAssets.h"
#include "Runtime/Serialization/RemapPPtrTransfer.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A run-time component (it takes the id of a renderer) holding one reference to an asset.
class ReferencingComponent : public Velto::Component
{
public:
    ReferencingComponent(MemLabelIdentifier label, ObjectCreationMode mode)
        : Velto::Component(label, mode)
    {
    }
    using Velto::Component::VirtualRedirectTransfer;
    void VirtualRedirectTransfer(RemapPPtrTransfer& transfer) override { transfer.Transfer(m_Asset, "m_Asset"); }
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDMeshRenderer; }

    PPtr<Object> m_Asset;
};

// A script object attached to no game object (a scriptable object, as scripts make them).
class DetachedBehaviour : public Velto::Component
{
public:
    DetachedBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
        : Velto::Component(label, mode)
    {
    }
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDMonoBehaviour; }
};

class RecordingLiveness : public ManagedLivenessProvider
{
public:
    void BeginLivenessCalculation(MarkInstanceIDFunction mark, void* userData) override
    {
        m_Mark = mark;
        m_UserData = userData;
    }
    void CalculateLivenessFromStatics() override
    {
        for (int instanceID : m_ReachableFromStatics)
            m_Mark(instanceID, m_UserData);
    }
    void CalculateLivenessFromBehaviour(Object&) override { }
    void EndLivenessCalculation() override { m_Mark = nullptr; }
    int GetScriptInstanceID(Object&) override { return 0; }
    void WillUnloadScriptableObject(Object& behaviour) override { m_WillUnload.push_back(behaviour.GetInstanceID()); }

    std::vector<int> m_ReachableFromStatics;
    std::vector<int> m_WillUnload;

private:
    MarkInstanceIDFunction m_Mark = nullptr;
    void* m_UserData = nullptr;
};

template<class T>
T* MakeObject()
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    return object;
}

bool IsAlive(int instanceID)
{
    return Object::IDToPointer(instanceID) != nullptr;
}

class GarbageCollectSharedAssetsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClassTableForTests();
        SetManagedLivenessProvider(&m_Liveness);
    }
    void TearDown() override
    {
        SetManagedLivenessProvider(nullptr);
        for (int instanceID : m_Made)
        {
            if (Object* object = Object::IDToPointer(instanceID))
                DestroySingleObject(object);
        }
    }
    int Keep(Object* object)
    {
        m_Made.push_back(object->GetInstanceID());
        return object->GetInstanceID();
    }

    RecordingLiveness m_Liveness;
    std::vector<int> m_Made;
};

TEST_F(GarbageCollectSharedAssetsTest, DestroysOnlyWhatNothingKeepsAlive)
{
    const int unused = Keep(ProduceTableObject(kClassIDMaterial));
    Object* referenced = ProduceTableObject(kClassIDMaterial);
    Keep(referenced);
    Object* kept = ProduceTableObject(kClassIDMaterial);
    kept->SetHideFlags(32);
    Keep(kept);
    const int bundle = Keep(ProduceTableObject(kClassIDAssetBundle));
    ReferencingComponent* component = MakeObject<ReferencingComponent>();
    component->m_Asset = PPtr<Object>(referenced->GetInstanceID());
    const int componentID = Keep(component);

    const size_t loadedBefore = Object::GetLoadedObjectCount();
    ConsoleCapture console;
    GarbageCollectSharedAssets(false);

    EXPECT_FALSE(IsAlive(unused));
    EXPECT_TRUE(IsAlive(referenced->GetInstanceID())) << "a component refers to it";
    EXPECT_TRUE(IsAlive(kept->GetInstanceID())) << "hide flag 32 keeps it";
    EXPECT_TRUE(IsAlive(bundle)) << "asset bundles are never collected";
    EXPECT_TRUE(IsAlive(componentID)) << "run-time components are roots";

    const size_t loadedNow = Object::GetLoadedObjectCount();
    const std::string summary = "\nUnloading " + std::to_string(loadedBefore - loadedNow)
        + " unused Assets to reduce memory usage. Loaded Objects now: " + std::to_string(loadedNow) + ".\n";
    const std::string printed = console.Get();
    EXPECT_NE(std::string::npos, printed.find(summary)) << printed;
    EXPECT_NE(std::string::npos, printed.find("Total: ")) << printed;
    EXPECT_NE(std::string::npos, printed.find(" ms (FindLiveObjects: ")) << printed;
    EXPECT_NE(std::string::npos, printed.find(" ms  DeleteObjects: ")) << printed;
}

TEST_F(GarbageCollectSharedAssetsTest, ReferencesAreFollowedThroughChainsOfAssets)
{
    // A persistent component is no root: it survives only because a root refers to it, and the
    // texture only because it does.
    Object* texture = ProduceTableObject(kClassIDTexture2D);
    Keep(texture);
    ReferencingComponent* root = MakeObject<ReferencingComponent>();
    Keep(root);
    ReferencingComponent* persistent = MakeObject<ReferencingComponent>();
    Keep(persistent);
    persistent->SetIsPersistent(true);
    persistent->m_Asset = PPtr<Object>(texture->GetInstanceID());
    root->m_Asset = PPtr<Object>(persistent->GetInstanceID());

    GarbageCollectSharedAssets(false);
    EXPECT_TRUE(IsAlive(persistent->GetInstanceID()));
    EXPECT_TRUE(IsAlive(texture->GetInstanceID()));
    persistent->SetIsPersistent(false);
}

TEST_F(GarbageCollectSharedAssetsTest, ManagedReferencesKeepAssetsOnlyWhenScriptsAreIncluded)
{
    const int material = Keep(ProduceTableObject(kClassIDMaterial));
    m_Liveness.m_ReachableFromStatics.push_back(material);

    GarbageCollectSharedAssets(true);
    EXPECT_TRUE(IsAlive(material));
    GarbageCollectSharedAssets(false);
    EXPECT_FALSE(IsAlive(material));
}

TEST_F(GarbageCollectSharedAssetsTest, DetachedScriptObjectsAreToldBeforeTheyGo)
{
    const int behaviour = Keep(MakeObject<DetachedBehaviour>());
    GarbageCollectSharedAssets(false);
    EXPECT_FALSE(IsAlive(behaviour));
    EXPECT_EQ(std::vector<int> { behaviour }, m_Liveness.m_WillUnload);
}

int s_LoadedDuringMarking = 0;
void LoadSomethingWhileMarking(GarbageCollectorThreadState&)
{
    s_LoadedDuringMarking = ProduceTableObject(kClassIDMaterial)->GetInstanceID();
}

TEST_F(GarbageCollectSharedAssetsTest, LoadsDuringMarkingAreReportedAndNothingIsDestroyed)
{
    const int unused = Keep(ProduceTableObject(kClassIDMaterial));
    GlobalCallbacks::Get().markGarbageCollectionRoots.Register(&LoadSomethingWhileMarking);
    ConsoleCapture console;
    GarbageCollectSharedAssets(false);
    GlobalCallbacks::Get().markGarbageCollectionRoots.Unregister(&LoadSomethingWhileMarking);
    Keep(Object::IDToPointer(s_LoadedDuringMarking));

    EXPECT_NE(std::string::npos,
        console.Get().find(
            "UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or crashes."));
    EXPECT_TRUE(IsAlive(unused)) << "objects loaded while marking were never marked: this pass destroys nothing";
    EXPECT_NE(std::string::npos, console.Get().find("\nUnloading 0 unused Assets"));
}

TEST(CalculateAllObjectReferences, SaysItNeedsTheMemoryProfiler)
{
    ConsoleCapture console;
    dynamic_array<int> objects;
    dynamic_array<VeltoStr> names;
    CalculateAllObjectReferences(objects, names);
    EXPECT_NE(std::string::npos,
        console.Get().find("Internal: CalculateAllObjectReferences is not implemented when memory profiler is "
                           "disabled. Enable memory profiler for the build"));
    EXPECT_TRUE(objects.empty());
}
} // namespace
