#include "Runtime/Meshes/Filter/MeshPrimitiveServices.h"

#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/RendererPrimitiveServices.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The mesh half under test, with the rest of a primitive service as small as a primitive needs:
// game objects with a real filter and mesh renderer (colliders are left out), no materials.
class TestPrimitiveServices : public MeshPrimitiveServices
{
public:
    explicit TestPrimitiveServices(RendererTestScene& scene)
        : m_Scene(scene)
    {
    }
    Velto::GameObject* CreateGameObject(const char* name, const char* const* componentNames, int count) override
    {
        Velto::GameObject& gameObject = m_Scene.MakeGameObject(name);
        for (int i = 0; i < count; ++i)
        {
            Velto::Component* component = nullptr;
            if (strcmp(componentNames[i], "MeshFilter") == 0)
                component = &m_Scene.Attach<MeshFilter>(gameObject);
            else if (strcmp(componentNames[i], "MeshRenderer") == 0)
                component = &m_Scene.Attach<MeshRenderer>(gameObject);
            if (component == nullptr)
                continue;
            MessageData data;
            data.SetData(component, kClassIDComponent);
            gameObject.SendMessageAny(kDidAddComponent, data);
        }
        return &gameObject;
    }
    void SetCapsuleColliderHeight(Velto::Component&, float) override { }
    void SmartResetObject(Velto::Component&) override { }
    Object* GetDefaultDiffuseMaterial() override { return nullptr; }
    void SetMaterial(Velto::Component&, Object*, int) override { }

private:
    RendererTestScene& m_Scene;
};

// The built-in table over a persistent manager, with a mesh object standing at the id the table
// gives "Cube.fbx"; "Quad.fbx" names no loaded object.
class MeshPrimitiveServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MeshFilter::InitializeClass();
        Velto::GameObject::InitializeMessageHandlers();
        InitPathNamePersistentManager(2);
        GetBuiltinResourceManager().InitializeResources();
        m_Cube = VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        m_Cube->SetInstanceID(GetBuiltinResourceManager().GetResourceInstanceID(kClassIDMesh, "Cube.fbx"));
        Object::CalculateCachedClassID(m_Cube);
        Object::RegisterInstanceID(m_Cube);
        SetPrimitiveServices(&m_Services);
    }
    void TearDown() override
    {
        SetPrimitiveServices(nullptr);
        DestroySingleObject(m_Cube);
        GetBuiltinResourceManager().DestroyAllResources();
        CleanupPersistentManager();
        // The filter's handlers stay registered otherwise, and later suites that stand their own
        // test component at the filter's class id would get them.
        Velto::GameObject::CleanupMessageHandlers();
    }

    RendererTestScene m_Scene;
    TestPrimitiveServices m_Services { m_Scene };
    Mesh* m_Cube = nullptr;
};
} // namespace

TEST_F(MeshPrimitiveServicesTest, APrimitiveGetsItsBuiltinMeshOnItsFilterAndRenderer)
{
    Velto::GameObject* cube = CreatePrimitive(kPrimitiveCube);
    ASSERT_NE(nullptr, cube);
    MeshFilter* filter = static_cast<MeshFilter*>(cube->QueryComponentImplementation(kClassIDMeshFilter));
    MeshRenderer* renderer = static_cast<MeshRenderer*>(cube->QueryComponentImplementation(kClassIDMeshRenderer));
    ASSERT_NE(nullptr, filter);
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(m_Cube->GetInstanceID(), filter->GetSharedMesh().GetInstanceID());
    EXPECT_EQ(m_Cube, renderer->GetCachedMesh());

    // A resource that is not loaded leaves the filter without a mesh.
    ConsoleCapture console;
    Velto::GameObject* quad = CreatePrimitive(kPrimitiveQuad);
    ASSERT_NE(nullptr, quad);
    EXPECT_TRUE(console.Contains("The resource Quad.fbx could not be loaded from the resource file!"));
    filter = static_cast<MeshFilter*>(quad->QueryComponentImplementation(kClassIDMeshFilter));
    ASSERT_NE(nullptr, filter);
    EXPECT_EQ(0, filter->GetSharedMesh().GetInstanceID());
}

TEST_F(MeshPrimitiveServicesTest, OnlyMeshesReachOnlyMeshFilters)
{
    EXPECT_EQ(m_Cube, m_Services.GetBuiltinMesh("Cube.fbx"));
    EXPECT_EQ(nullptr, m_Services.GetBuiltinMesh(nullptr));

    Velto::GameObject& gameObject = m_Scene.MakeGameObject("Target");
    MeshFilter& filter = m_Scene.Attach<MeshFilter>(gameObject);
    MeshRenderer& renderer = m_Scene.Attach<MeshRenderer>(gameObject);
    m_Services.SetSharedMesh(filter, m_Cube);
    EXPECT_EQ(m_Cube->GetInstanceID(), filter.GetSharedMesh().GetInstanceID());

    // A non-mesh object, or a component that is not a filter, changes nothing.
    m_Services.SetSharedMesh(filter, &gameObject);
    EXPECT_EQ(m_Cube->GetInstanceID(), filter.GetSharedMesh().GetInstanceID());
    renderer.SetSharedMesh(PPtr<Mesh>());
    m_Services.SetSharedMesh(renderer, m_Cube);
    EXPECT_EQ(nullptr, renderer.GetCachedMesh());

    m_Services.SetSharedMesh(filter, nullptr);
    EXPECT_EQ(0, filter.GetSharedMesh().GetInstanceID());
}

TEST_F(MeshPrimitiveServicesTest, ARendererAddedBesideAFilterReceivesTheFiltersMesh)
{
    Velto::GameObject& gameObject = m_Scene.MakeGameObject("Late renderer");
    MeshFilter& filter = m_Scene.Attach<MeshFilter>(gameObject);
    filter.SetSharedMesh(PPtr<Mesh>(m_Cube));
    MeshRenderer& renderer = m_Scene.Attach<MeshRenderer>(gameObject);
    ASSERT_EQ(nullptr, renderer.GetCachedMesh());
    MessageData data;
    data.SetData(&renderer, kClassIDComponent);
    gameObject.SendMessageAny(kDidAddComponent, data);
    EXPECT_EQ(m_Cube, renderer.GetCachedMesh());
}

// The player's whole service, as the mesh renderer's class start installs it.
namespace
{
class ReplacementPrimitiveServices : public RendererPrimitiveServices
{
};
} // namespace

TEST(RendererPrimitiveServicesTest, TheMeshRendererClassInstallsItAndTakesDownOnlyItsOwn)
{
    {
        RendererTestScene scene;
        EXPECT_NE(nullptr, dynamic_cast<RendererPrimitiveServices*>(GetPrimitiveServices()));
    }
    EXPECT_EQ(nullptr, GetPrimitiveServices());

    // A service someone else installed stays where it is.
    ReplacementPrimitiveServices other;
    SetPrimitiveServices(&other);
    UninstallRendererPrimitiveServices();
    EXPECT_EQ(&other, GetPrimitiveServices());
    SetPrimitiveServices(nullptr);
}

TEST(RendererPrimitiveServicesTest, TheDefaultDiffuseMaterialReachesTheRendererAndWrongObjectsAreIgnored)
{
    RendererTestScene scene;
    RendererPrimitiveServices services;
    MeshRenderer& renderer = scene.MakeMeshRenderer("Primitive");
    Object* material = services.GetDefaultDiffuseMaterial();
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(Velto::Material::GetDefaultDiffuseMaterial(), material);
    services.SetMaterial(renderer, material, 0);
    ASSERT_EQ(1, renderer.GetMaterialCount());
    EXPECT_EQ(material->GetInstanceID(), renderer.GetMaterial(0).GetInstanceID());

    // A component that is not a renderer, or an object that is not a material, changes nothing.
    Velto::Transform& transform = *renderer.GetGameObject().QueryComponentTransform();
    services.SetMaterial(transform, material, 0);
    services.SetMaterial(renderer, &renderer.GetGameObject(), 0);
    EXPECT_EQ(material->GetInstanceID(), renderer.GetMaterial(0).GetInstanceID());
    services.SetMaterial(renderer, nullptr, 0);
    EXPECT_EQ(0, renderer.GetMaterial(0).GetInstanceID());
    Velto::Material::DestroyDefaultMaterials();
}
