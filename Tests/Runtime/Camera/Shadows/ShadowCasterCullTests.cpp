#include "Runtime/Camera/Shadows/ShadowCulling.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Shadows/ShadowedLight.h"
#include "Runtime/Lighting/Records/SharedLightData.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// An orthographic view from the origin down -z over x and y in [-5, 5], depths 0.3 to 100.
struct OrthographicView
{
    OrthographicView()
    {
        Matrix4x4f projection;
        projection.SetOrtho(-5.0f, 5.0f, -5.0f, 5.0f, 0.3f, 100.0f);
        ExtractProjectionPlanes(projection, planes);
        Matrix4x4f::Invert_Full(projection, clipToWorld);
    }

    ShadowCasterCull Cull(int lightType, const Vector3f& lightVector) const
    {
        ShadowCasterCull out;
        CalculateShadowCasterCull(
            true, planes, clipToWorld, Vector3f(0.0f, 0.0f, 0.0f), 0.0f, 1.0f, lightType, lightVector, out, nullptr);
        return out;
    }

    Plane planes[6];
    Matrix4x4f clipToWorld;
};
} // namespace

TEST(ShadowCasterCullTest, ALightOnAFrustumPlaneBuildsNoSilhouettePlaneFromIt)
{
    const OrthographicView view;
    // Behind the near plane the light sees the near plane's edges as silhouette; on the left plane
    // (x = -5) that plane is facing but its edges are seen edge-on.
    const ShadowCasterCull onPlane = view.Cull(kLightPoint, Vector3f(-5.0f, 0.0f, 10.0f));
    const ShadowCasterCull offPlane = view.Cull(kLightPoint, Vector3f(-4.9f, 0.0f, 10.0f));
    // Five facing planes (all but the near one) and one edge plane per near-plane edge.
    EXPECT_EQ(9, offPlane.count);
    EXPECT_EQ(8, onPlane.count);

    // Every silhouette plane passes through the light and keeps the view on its inside.
    for (int i = 5; i < onPlane.count; ++i)
    {
        const Plane& plane = onPlane.planes[i];
        EXPECT_NEAR(0.0f, Dot(plane.normal, Vector3f(-5.0f, 0.0f, 10.0f)) + plane.distance, 1e-3f) << i;
        EXPECT_GT(Dot(plane.normal, Vector3f(0.0f, 0.0f, -50.0f)) + plane.distance, 0.0f) << i;
    }
}

TEST(ShadowCasterCullTest, DirectionalLightVolumes)
{
    const OrthographicView view;
    struct Case
    {
        const char* what;
        Vector3f direction;
        int planes;
    };
    // A light shining down the view sees the far plane and the far rim: a prism reaching back
    // past the camera. One shining across sees the right plane and its four edges.
    const Case cases[] = {
        { "down the view", Vector3f(0.0f, 0.0f, -1.0f), 5 },
        { "across the view", Vector3f(1.0f, 0.0f, 0.0f), 5 },
    };
    for (const Case& c : cases)
    {
        const ShadowCasterCull volume = view.Cull(kLightDirectional, c.direction);
        EXPECT_EQ(c.planes, volume.count) << c.what;
        for (int i = 0; i < volume.count; ++i)
        {
            const Plane& plane = volume.planes[i];
            EXPECT_GT(Dot(plane.normal, Vector3f(0.0f, 0.0f, -50.0f)) + plane.distance, 0.0f) << c.what << i;
        }
    }
}

TEST(ShadowCasterCullTest, ShadowFadeOverTheLastFifthOfTheDistance)
{
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Shadowed");
    camera.SetFar(200.0f);
    Vector4f fade;
    CalculateLightShadowFade(camera, 0.75f, 50.0f, 0.0f, fade);
    EXPECT_FLOAT_EQ(0.25f, fade.x);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), fade.y);
    EXPECT_FLOAT_EQ(0.0f, fade.z);
    EXPECT_FLOAT_EQ(1.0f, fade.w);

    CalculateLightShadowFade(camera, 1.0f, 50.0f, 50.0f, fade);
    EXPECT_FLOAT_EQ(0.0f, fade.x);
    EXPECT_FLOAT_EQ(4.0f, fade.y);
    EXPECT_FLOAT_EQ(0.1f, fade.z);
    EXPECT_FLOAT_EQ(-4.0f, fade.w);

    EXPECT_FLOAT_EQ(0.4f * (1.0f - 60.0f / 180.0f), CalculateShadowSphereOffset(camera, 60.0f));
    camera.SetOrthographic(true);
    EXPECT_FLOAT_EQ(0.4f, CalculateShadowSphereOffset(camera, 60.0f));
}
