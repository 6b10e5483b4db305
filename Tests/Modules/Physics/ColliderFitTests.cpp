#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/CapsuleCollider.h"
#include "Modules/Physics/CharacterController.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Tests/Runtime/Meshes/Renderers/RendererTestSupport.h"

#include <gtest/gtest.h>

namespace
{
void ExpectNear(const Vector3f& expected, const Vector3f& actual, const char* what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-6f) << what << ", axis " << i;
}
} // namespace

// A collider or character controller new on an object wraps the renderer's bounds, wherever they
// sit about the pivot (here a model standing on it, off its axis); without a renderer it takes its
// defaults.
TEST(ColliderFitTest, ANewColliderWrapsTheRenderersBoundsOrTakesItsDefaults)
{
    struct Case
    {
        const char* what;
        bool hasRenderer;
        Vector3f boxSize, centre;
        float sphereRadius, capsuleRadius, capsuleHeight, controllerHeight;
    };
    const Vector3f kOrigin(0, 0, 0);
    const Vector3f kModelCentre(0.5f, 1, -0.25f);
    const Case cases[] = {
        { "a model on its pivot", true, Vector3f(0.6f, 2, 1.4f), kModelCentre, 1, 0.7f, 2, 2 },
        { "no renderer", false, Vector3f(1, 1, 1), kOrigin, 0.5f, 0.5f, 1, 2 },
    };
    for (const Case& c : cases)
    {
        RendererTestScene scene;
        Velto::GameObject* gameObject = &scene.MakeGameObject("plain");
        if (c.hasRenderer)
        {
            Mesh& mesh = scene.MakeMesh();
            mesh.SetBounds(AABB(kModelCentre, Vector3f(0.3f, 1, 0.7f)));
            gameObject = &scene.MakeMeshRenderer("model", &mesh).GetGameObject();
        }
        const Vector3f kElsewhere(7, 7, 7);

        BoxCollider& box = scene.Attach<BoxCollider>(*gameObject);
        box.SetCenter(kElsewhere);
        box.SmartReset();
        ExpectNear(c.boxSize, box.GetSize(), c.what);
        ExpectNear(c.centre, box.GetCenter(), c.what);

        SphereCollider& sphere = scene.Attach<SphereCollider>(*gameObject);
        sphere.SetCenter(kElsewhere);
        sphere.SmartReset();
        EXPECT_NEAR(c.sphereRadius, sphere.GetRadius(), 1e-6f) << c.what;
        ExpectNear(c.centre, sphere.GetCenter(), c.what);

        CapsuleCollider& capsule = scene.Attach<CapsuleCollider>(*gameObject);
        capsule.SetCenter(kElsewhere);
        capsule.SetDirection(2);
        capsule.SmartReset();
        EXPECT_NEAR(c.capsuleRadius, capsule.GetRadius(), 1e-6f) << c.what;
        EXPECT_NEAR(c.capsuleHeight, capsule.GetHeight(), 1e-6f) << c.what;
        EXPECT_EQ(1, capsule.GetDirection()) << c.what;
        ExpectNear(c.centre, capsule.GetCenter(), c.what);

        CharacterController& controller = scene.Attach<CharacterController>(*gameObject);
        controller.SetCenter(kElsewhere);
        controller.SmartReset();
        EXPECT_NEAR(c.capsuleRadius, controller.GetRadius(), 1e-6f) << c.what;
        EXPECT_NEAR(c.controllerHeight, controller.GetHeight(), 1e-6f) << c.what;
        ExpectNear(c.centre, controller.GetCenter(), c.what);
    }
}
