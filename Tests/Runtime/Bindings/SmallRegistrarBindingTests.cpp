// The resources, text-asset, sorting-layer, spherical-harmonics, procedural-material and undo registrars,
// called from C#.
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(SmallRegistrarBinding, EveryCallOfTheSmallRegistrarsIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "TextAsset", 2 }, { "VeltoEngine", "SortingLayer", 6 },
        { "VeltoEngine.Rendering", "SphericalHarmonicsL2", 3 }, { "VeltoEngine", "ProceduralMaterial", 2 },
        { "VeltoEngine", "RuntimeUndo", 3 }, { "VeltoEngine", "Resources", 7 } };
    ExpectClassesBound(classes);
}

namespace
{
// A resource index of the test's own in the manager slot, holding three text assets: two in one
// folder (one of them a level deeper) and one in a folder whose name starts with the first's.
class ResourcesBinding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(MonoStarted());
        m_Previous = GetManagerFromContext(kResourceManager);
        m_Manager = static_cast<ResourceManager*>(
            Object::Produce(kClassIDResourceManager, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(nullptr, m_Manager);
        m_Manager->Reset();
        SetManagerPtrInContext(kResourceManager, m_Manager);
        const char* const paths[] = { "Folder/Item", "Folder/Sub/Deep", "FolderX/Other" };
        for (const char* path : paths)
        {
            TextAsset* asset = VELTO_NEW(TextAsset, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
            Object::AllocateAndAssignInstanceID(asset);
            asset->Reset();
            m_Assets.push_back(asset);
            m_Manager->AddResource(VeltoStr(path), PPtr<Object>(asset));
        }
    }
    void TearDown() override
    {
        for (TextAsset* asset : m_Assets)
            DestroySingleObject(asset);
        if (m_Manager != nullptr)
        {
            SetManagerPtrInContext(kResourceManager, m_Previous);
            DestroySingleObject(m_Manager);
        }
    }

    Object* m_Previous = nullptr;
    ResourceManager* m_Manager = nullptr;
    std::vector<TextAsset*> m_Assets;
};
} // namespace

TEST_F(ResourcesBinding, BackslashesFindTheEntryForwardSlashesFind)
{
    EXPECT_EQ("True,True,True,True", CallTestScriptForString("ResourcesBindings", "Load"));
}

TEST_F(ResourcesBinding, LoadAllTakesWholeFolderNamesOnly)
{
    EXPECT_EQ("3,0,2,1", CallTestScriptForString("ResourcesBindings", "LoadAll"));
}

TEST_F(ResourcesBinding, LoadAllOfANullPathRaises)
{
    EXPECT_EQ("Input path is null.", CallTestScriptForString("ResourcesBindings", "LoadAllNull"));
}

TEST(SmallRegistrarBinding, TheTextEndsAtTheFirstZeroByteAndTheBytesKeepEverything)
{
    ASSERT_TRUE(MonoStarted());
    TextAsset* asset = VELTO_NEW(TextAsset, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(asset);
    asset->Reset();
    asset->SetScriptDontDirty(VeltoStr("head\0tail!", 10));
    void* arguments[] = { Scripting::ScriptingWrapperFor(asset) };
    EXPECT_EQ("head|10,33", CallTestScriptForString("SmallRegistrarBindings", "Text", arguments));
    DestroySingleObject(asset);
}

TEST(SmallRegistrarBinding, AmbientLightFillsTheConstantTermsAndClearEmptiesThem)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("True,True,0,0|0|False", CallTestScriptForString("SmallRegistrarBindings", "Harmonics"));
}

TEST(SmallRegistrarBinding, SortingLayersAreTheTagManagersAndAnUnknownIdIsInvalid)
{
    ASSERT_TRUE(MonoStarted());
    // A tag manager of the test's own in the empty slot: its one layer is the default.
    ASSERT_EQ(nullptr, GetTagManagerPtr());
    TagManager* tags
        = static_cast<TagManager*>(Object::Produce(kClassIDTagManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(nullptr, tags);
    tags->Reset();
    SetManagerPtrInContext(kTagManager, tags);
    EXPECT_EQ("1,Default,True,False,0", CallTestScriptForString("SmallRegistrarBindings", "Layers"));
    DestroySingleObject(tags);
    EXPECT_EQ(nullptr, GetTagManagerPtr());
}
