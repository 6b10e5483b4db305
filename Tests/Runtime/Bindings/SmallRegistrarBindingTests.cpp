// The text-asset, sorting-layer, spherical-harmonics, procedural-material and undo registrars,
// called from C#.
#include "Runtime/Core/Allocator/MemoryMacros.h"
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

TEST(SmallRegistrarBinding, EveryCallOfTheSmallRegistrarsIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "TextAsset", 2 }, { "VeltoEngine", "SortingLayer", 6 },
        { "VeltoEngine.Rendering", "SphericalHarmonicsL2", 3 }, { "VeltoEngine", "ProceduralMaterial", 2 },
        { "VeltoEngine", "RuntimeUndo", 3 } };
    ExpectClassesBound(classes);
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
