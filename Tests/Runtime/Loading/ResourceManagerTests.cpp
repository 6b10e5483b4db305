// Resource paths, their dependencies, and the built-in resource table.
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Loading/LoadingTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <cstring>

namespace
{
class ResourceManagerTest : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        m_Resources = static_cast<ResourceManager*>(
            ResourceManager::Produce(kClassIDResourceManager, 0, kMemBaseObject, kCreateObjectDefault));
        TableObjectBase::s_AwakeOrder.clear();
    }
    void TearDown() override
    {
        if (m_Resources != nullptr)
            DestroySingleObject(m_Resources);
        PersistentManagerTest::TearDown();
    }
    ResourceManager::Dependency Depends(int object, std::vector<int> on)
    {
        ResourceManager::Dependency dependency;
        dependency.m_Object.SetInstanceID(object);
        for (int id : on)
            dependency.m_Dependencies.push_back(PPtr<Object>(id));
        return dependency;
    }
    ResourceManager* m_Resources = nullptr;
};

int CountRange(ResourceManager::Range range)
{
    return static_cast<int>(std::distance(range.first, range.second));
}
} // namespace

TEST_F(ResourceManagerTest, PathsAreFoundWithoutRegardToLetterCase)
{
    ASSERT_NE(m_Resources, nullptr);
    m_Resources->AddResource("Textures/Sky", PPtr<Object>(10));
    m_Resources->AddResource("textures/sky", PPtr<Object>(12));
    m_Resources->AddResource("textures/ground", PPtr<Object>(14));
    EXPECT_EQ(CountRange(m_Resources->GetPathRange("TEXTURES/SKY")), 2);
    EXPECT_EQ(CountRange(m_Resources->GetPathRange("textures/Sky")), 2);
    EXPECT_EQ(CountRange(m_Resources->GetPathRange("textures")), 0);
    EXPECT_EQ(CountRange(m_Resources->GetAll()), 3);
}

TEST_F(ResourceManagerTest, DependenciesAreListedDepthFirstEachOnce)
{
    m_Resources->AddDependency(Depends(30, { 32 }));
    m_Resources->AddDependency(Depends(10, { 20, 30 }));
    m_Resources->AddDependency(Depends(20, { 30, 10 }));
    dynamic_array<int> found;
    m_Resources->FindDependencies(10, found);
    EXPECT_EQ(std::vector<int>(found.begin(), found.end()), std::vector<int>({ 10, 20, 30, 32 }));
    found.clear();
    m_Resources->FindDependencies(50, found);
    EXPECT_EQ(std::vector<int>(found.begin(), found.end()), std::vector<int>({ 50 }));
}

// A list filled from many resources holds each id once, and a chain far longer than a thread's
// stack could recurse through is listed whole, in order.
TEST_F(ResourceManagerTest, ALongChainIsListedWholeAndAnIdAlreadyListedIsNotAddedAgain)
{
    const int links = 200000;
    for (int link = 0; link < links; ++link)
        m_Resources->AddDependency(Depends(2 * (link + 1), { 2 * (link + 2) }));
    dynamic_array<int> found;
    m_Resources->FindDependencies(2, found);
    ASSERT_EQ(found.size(), static_cast<size_t>(links) + 1);
    for (int link = 0; link <= links; ++link)
        ASSERT_EQ(found[link], 2 * (link + 1)) << link;

    // A second resource whose chain joins the first adds only what is new.
    m_Resources->AddDependency(Depends(1, { 3, 2 * links }));
    m_Resources->FindDependencies(1, found);
    ASSERT_EQ(found.size(), static_cast<size_t>(links) + 3);
    EXPECT_EQ(found[links + 1], 1);
    EXPECT_EQ(found[links + 2], 3);
}

TEST_F(ResourceManagerTest, PreloadingACycleLoadsScriptsFirstAndEndsOnce)
{
    const std::string path = WriteEmptyObjects("resources.assets", { { 1, 28 }, { 2, 115 }, { 3, 43 } });
    const VeltoStr name(path.c_str());
    const int texture = Manager().GetInstanceIDFromPathAndFileID(name, 1);
    const int script = Manager().GetInstanceIDFromPathAndFileID(name, 2);
    const int mesh = Manager().GetInstanceIDFromPathAndFileID(name, 3);
    // texture -> mesh -> script -> mesh: a cycle between the mesh and the script.
    m_Resources->AddDependency(Depends(texture, { mesh }));
    m_Resources->AddDependency(Depends(mesh, { script }));
    m_Resources->AddDependency(Depends(script, { mesh }));
    m_Resources->PreloadDependencies(texture);
    EXPECT_EQ(TableObjectBase::s_AwakeOrder, std::vector<int>({ script, mesh }));
    EXPECT_EQ(Object::IDToPointer(texture), nullptr) << "the object itself is not loaded";
}

TEST_F(ResourceManagerTest, BuiltinResourceNamesMayRepeatWithAnotherClass)
{
    BuiltinResourceManager table;
    table.InitializeResources();
    EXPECT_TRUE(table.AreResourcesInitialized());
    EXPECT_EQ(table.GetResources().size(), static_cast<size_t>(kBuiltinResourceRowCount));
    const VeltoStr file("Library/velto default resources");
    struct Case
    {
        const char* name;
        int classID;
        long long fileID;
    };
    const Case cases[] = { { "Arial.ttf", kClassIDFont, 10102 }, { "Arial.ttf", kClassIDTexture2D, 10103 },
        { "Arial.ttf", kClassIDMaterial, 10100 }, { "GameSkin/textfield hover.png", kClassIDTexture2D, 11026 },
        { "GUISkin", kClassIDMonoScript, 12001 } };
    for (const Case& c : cases)
        EXPECT_EQ(table.GetResourceInstanceID(c.classID, c.name),
            GetPersistentManager().GetInstanceIDFromPathAndFileID(file, c.fileID))
            << c.name;
    EXPECT_EQ(table.GetResourceInstanceID(kClassIDMesh, "Arial.ttf"), 0);
    // Sorted by name, then class.
    for (size_t i = 1; i < table.GetResources().size(); ++i)
    {
        const auto& previous = table.GetResources()[i - 1];
        const auto& current = table.GetResources()[i];
        const int order = strcmp(previous.name, current.name);
        EXPECT_TRUE(order < 0 || (order == 0 && previous.classID < current.classID)) << current.name;
    }
}

TEST_F(ResourceManagerTest, BeforeTheTableIsBuiltOnlyAFewNamesAreAskedFor)
{
    BuiltinResourceManager table;
    ConsoleCapture console;
    EXPECT_EQ(table.GetResource(kClassIDMesh, "Cube.fbx"), nullptr);
    EXPECT_TRUE(console.Logged(kNothingLogged));
    EXPECT_EQ(table.GetResource(kClassIDShader, "Internal-Halo.shader"), nullptr);
    EXPECT_TRUE(console.Logged("The resource Internal-Halo.shader could not be loaded from the resource file!"));
}

TEST_F(ResourceManagerTest, ABuiltTableLoadsFromTheRemappedResourcesFileAndChecksTheClass)
{
    const std::string file = WriteEmptyObjects("velto default resources", { { 10202, 43 }, { 10001, 21 } });
    Manager().SetPathRemap("library/velto default resources", VeltoStr(file.c_str()));
    BuiltinResourceManager table;
    table.InitializeResources();
    Object* cube = table.GetResource(kClassIDMesh, "Cube.fbx");
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->GetHideFlags(), 0x3F) << "objects of the built-in file are hidden";
    ConsoleCapture console;
    EXPECT_EQ(table.GetResource(kClassIDTexture2D, "Soft.psd"), nullptr) << "stored as a material";
    EXPECT_TRUE(console.Logged("The resource Soft.psd could not be loaded from the resource file!"));
    EXPECT_EQ(table.GetAllResources().size(), 2u);
    table.DestroyAllResources();
    EXPECT_TRUE(table.GetResources().empty());
}
