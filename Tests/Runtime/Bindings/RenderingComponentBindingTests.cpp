// The internal calls of the trail and line renderers, the projector, the lens flare, the skybox
// component and the occlusion area and portal, called from C# on components of the test's own.
#include "Modules/Umbra/OcclusionPortal.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/LensFlare.h"
#include "Runtime/Lighting/Projector.h"
#include "Runtime/Lighting/Skybox.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Meshes/Renderers/TrailRenderer.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Shaders/Material.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Bindings/RenderingBindingTestSupport.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
// Components on game objects of the test's own; the objects go with the fixture.
class RenderingComponentBindingTest : public ScriptComponentTest
{
protected:
    void TearDown() override
    {
        m_Assets.reset();
        ScriptComponentTest::TearDown();
    }

    template<class T>
    T& MakeComponent(const char* name)
    {
        Velto::GameObject* gameObject = MakeGameObject(name);
        AddTransform(*gameObject);
        return AttachComponentMadeInPlace<T>(*gameObject);
    }
    Velto::Material* MakeMaterial()
    {
        return m_Assets->Keep(Velto::Material::CreateMaterial(static_cast<Shader*>(nullptr), 0));
    }
    static std::string Call(const char* method, Object& first, Object* second = nullptr)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(&first), Scripting::ScriptingWrapperFor(second) };
        return CallTestScriptForString("RenderingComponentBindings", method, arguments);
    }

    std::unique_ptr<TestObjects> m_Assets { new TestObjects() };
};
} // namespace

TEST(RenderingComponentBinding, EveryCallOfTheSevenClassesIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ClassCallCount classes[] = { { "VeltoEngine", "TrailRenderer", 9 }, { "VeltoEngine", "LineRenderer", 7 },
        { "VeltoEngine", "Projector", 16 }, { "VeltoEngine", "LensFlare", 8 }, { "VeltoEngine", "Skybox", 2 },
        { "VeltoEngine", "OcclusionArea", 4 }, { "VeltoEngine", "OcclusionPortal", 2 } };
    ExpectClassesBound(classes);
}

TEST_F(RenderingComponentBindingTest, TrailSettingsAreStoredAsGivenEvenANegativeTime)
{
    ASSERT_TRUE(MonoStarted());
    TrailRenderer& trail = MakeComponent<TrailRenderer>("trail");
    EXPECT_EQ("-1,2,0.5,True", Call("Trail", trail));
    EXPECT_EQ(-1.0f, trail.GetTime());
    EXPECT_EQ(0, trail.GetPointCount());
}

TEST_F(RenderingComponentBindingTest, LinePositionsWidthsAndColoursAndNullPositionsRaise)
{
    ASSERT_TRUE(MonoStarted());
    LineRenderer& line = MakeComponent<LineRenderer>("line");
    EXPECT_EQ("ArgumentException:positions is null|False", Call("Line", line));
    ASSERT_EQ(3, line.GetVertexCount());
    EXPECT_EQ(Vector3f(7, 8, 9), line.GetPosition(1));
    EXPECT_EQ(Vector3f(1, 2, 3), line.GetPosition(2));
    EXPECT_EQ(0.25f, line.GetParameters().startWidth);
    EXPECT_EQ(0.75f, line.GetParameters().endWidth);
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), line.GetParameters().startColor);
    EXPECT_EQ(ColorRGBA32(0, 0, 255, 0), line.GetParameters().endColor);
    EXPECT_FALSE(line.GetUseWorldSpace());
}

TEST_F(RenderingComponentBindingTest, TheProjectorsFrustumSettersKeepItDrawableAndTheMaskIsKept)
{
    ASSERT_TRUE(MonoStarted());
    Projector& projector = MakeComponent<Projector>("projector");
    Velto::Material* material = MakeMaterial();
    EXPECT_EQ("0.01,0.02|1E-08,-1E-08,3|-1,True,True", Call("Projector", projector, material));
    EXPECT_EQ(0xFFFFFFFFu, projector.GetIgnoreLayers());
    EXPECT_EQ(nullptr, projector.GetMaterial());
}

TEST_F(RenderingComponentBindingTest, TheLensFlareTakesItsFlareBrightnessFadeAndColour)
{
    ASSERT_TRUE(MonoStarted());
    LensFlare& lensFlare = MakeComponent<LensFlare>("flare");
    Flare* flare = m_Assets->Make<Flare>();
    EXPECT_EQ("True,2,5,0.75,True", Call("LensFlare", lensFlare, flare));
    EXPECT_EQ(nullptr, lensFlare.GetFlare());
    EXPECT_EQ(2.0f, lensFlare.GetBrightness());
    EXPECT_EQ(0.5f, lensFlare.GetColor().g);
}

TEST_F(RenderingComponentBindingTest, TheSkyboxComponentsMaterialAndTheOcclusionBoxAndPortal)
{
    ASSERT_TRUE(MonoStarted());
    Skybox& skybox = MakeComponent<Skybox>("sky");
    EXPECT_EQ("True,True", Call("Skybox", skybox, MakeMaterial()));
    EXPECT_EQ(nullptr, skybox.GetMaterial());

    OcclusionArea& area = MakeComponent<OcclusionArea>("area");
    OcclusionPortal& portal = MakeComponent<OcclusionPortal>("portal");
    EXPECT_EQ("3,4,False,True", Call("Occlusion", area, &portal));
    EXPECT_EQ(Vector3f(1, 2, 3), area.GetCenter());
    EXPECT_EQ(Vector3f(4, 5, 6), area.GetSize());
    EXPECT_TRUE(portal.GetIsOpen());
}

TEST_F(RenderingComponentBindingTest, ADestroyedComponentOfEachClassRaisesTheNullObjectExceptionFirst)
{
    ASSERT_TRUE(MonoStarted());
    Velto::Component* components[] = { &MakeComponent<TrailRenderer>("trail"), &MakeComponent<LineRenderer>("line"),
        &MakeComponent<Projector>("projector"), &MakeComponent<LensFlare>("flare"), &MakeComponent<Skybox>("sky"),
        &MakeComponent<OcclusionArea>("area"), &MakeComponent<OcclusionPortal>("portal") };
    for (Velto::Component* component : components)
    {
        MonoObject* wrapper = Scripting::ScriptingWrapperFor(component);
        const std::string className = component->GetClassName();
        Velto::RemoveComponentFromGameObjectInternal(*component);
        DestroySingleObject(component);
        void* arguments[] = { wrapper };
        const std::string result = CallTestScriptForString("RenderingComponentBindings", "Destroyed", arguments);
        EXPECT_EQ(0u, result.find("NullReferenceException:")) << className << ": " << result;
    }
}
