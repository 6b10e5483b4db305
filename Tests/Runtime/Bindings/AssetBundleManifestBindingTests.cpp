// The bundle manifest's calls, made from scripts on a manifest of the test's own.
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
std::string Text(const VeltoStr& text)
{
    return std::string(text.c_str(), text.size());
}
} // namespace

TEST(AssetBundleManifestBinding, ScriptsReadNamesDependenciesAndHashesAndAnUnknownBundleWarns)
{
    ASSERT_TRUE(MonoStarted());
    const ExpectedClassCalls classes[] = { { "VeltoEngine", "AssetBundleManifest", 5 } };
    EXPECT_EQ(5, ExpectClassCallsBound(TestMonoManager().GetImage(0), classes));

    // Made directly: this process may hold a stand-in for the class id.
    AssetBundleManifest* manifest
        = VELTO_NEW(AssetBundleManifest, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(manifest);
    manifest->m_Names[0] = "levels/forest";
    manifest->m_Names[1] = "shared";
    manifest->m_Names[2] = "audio.hd";
    manifest->m_BundlesWithVariant = { 2 };
    AssetBundleManifest::AssetBundleInfo forest;
    uint8_t bytes[16] = { 0xAB, 0x01 };
    forest.hash = Hash128(bytes, 16);
    forest.dependencies = { 1 };
    AssetBundleManifest::AssetBundleInfo shared;
    shared.dependencies = { 2 };
    manifest->m_Infos[0] = forest;
    manifest->m_Infos[1] = shared;

    // Every bundle, sorted by name; dependencies and hashes found whatever the case of the name.
    void* arguments[] = { Scripting::ScriptingWrapperFor(manifest) };
    {
        ConsoleCapture console;
        EXPECT_EQ("audio.hd,levels/forest,shared audio.hd shared audio.hd,shared [] "
                + Text(Hash128ToString(forest.hash)) + " " + Text(Hash128ToString(Hash128())),
            CallTestScriptForString("AssetBundleManifestCalls", "Read", arguments));
        EXPECT_EQ(1, console.Count("AssetBundle with name \"nowhere\" doesn't exist in the AssetBundleManifest."));
    }
    // A destroyed manifest raises as every destroyed object does, with no message.
    DestroySingleObject(manifest);
    EXPECT_EQ("System.NullReferenceException|",
        CallTestScriptForString("AssetBundleManifestCalls", "ReadDestroyed", arguments));
}
