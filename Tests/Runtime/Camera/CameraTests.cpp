#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Meshes/Mesh/MeshTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace
{
// A culling mask as a file of the given version stored it.
struct StoredMask
{
    int version;
    uint32_t bits;
    static const char* GetTypeString() { return "BitField"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        transfer.Transfer(bits, "m_Bits");
    }
};

void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 0.001f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}
} // namespace

TEST(CameraTest, ResetGivesAPerspectiveCameraWithTheDefaultViewAndClear)
{
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Main");
    EXPECT_FLOAT_EQ(60.0f, camera.GetFov());
    EXPECT_FALSE(camera.GetOrthographic());
    EXPECT_FLOAT_EQ(0.3f, camera.GetNear());
    EXPECT_FLOAT_EQ(1000.0f, camera.GetFar());
    EXPECT_EQ(Rectf(0.0f, 0.0f, 1.0f, 1.0f), camera.GetNormalizedViewportRect());
    EXPECT_EQ(1u, camera.GetClearFlags());
    const ColorRGBAf& background = camera.GetBackgroundColor();
    EXPECT_FLOAT_EQ(49.0f / 255.0f, background.r);
    EXPECT_FLOAT_EQ(77.0f / 255.0f, background.g);
    EXPECT_FLOAT_EQ(121.0f / 255.0f, background.b);
    EXPECT_FLOAT_EQ(5.0f / 255.0f, background.a);
    EXPECT_FLOAT_EQ(0.0f, camera.GetDepth());
    EXPECT_EQ(-1, camera.GetRenderingPath());
    EXPECT_EQ(3, camera.GetTargetEye());
    EXPECT_TRUE(camera.GetOcclusionCulling());
    EXPECT_FALSE(camera.GetHDR());
    EXPECT_FLOAT_EQ(0.022f, camera.GetStereoSeparation());
    EXPECT_FLOAT_EQ(10.0f, camera.GetStereoConvergence());
    EXPECT_EQ(0xFFFFFFFFu, camera.GetCullingMask());
}

TEST(CameraTest, AVersionOneCullingMaskThatSawLayerFiveSeesEveryUpperLayer)
{
    struct Case
    {
        int version;
        uint32_t stored;
        uint32_t read;
    };
    const Case cases[] = {
        { 1, 0x20u, 0xFFFF0020u },
        { 1, 0x12345u & ~0x20u, 0x12345u & ~0x20u },
        { 1, 0xABCD0020u, 0xFFFF0020u },
        { 2, 0x20u, 0x20u },
    };
    for (const Case& c : cases)
    {
        StoredMask stored { c.version, c.stored };
        const dynamic_array<uint8_t> bytes = MeshTestSupport::WriteStream<false>(stored);
        CameraLayerMask mask;
        MeshTestSupport::ReadSafe(stored, bytes, mask);
        EXPECT_EQ(c.read, mask.m_Bits) << "version " << c.version << " mask " << c.stored;
    }
}

TEST(CameraTest, ACameraIsValidToRenderOnlyWithAnAreaAVisibleViewportAndAProperDepthRange)
{
    struct Case
    {
        const char* what;
        Rectf viewport;
        float nearValue;
        float farValue;
        bool orthographic;
        float size;
        bool valid;
    };
    const Case cases[] = {
        { "defaults", Rectf(0, 0, 1, 1), 0.3f, 1000.0f, false, 5.0f, true },
        { "no width", Rectf(0, 0, 0, 1), 0.3f, 1000.0f, false, 5.0f, false },
        { "right of the target", Rectf(1, 0, 1, 1), 0.3f, 1000.0f, false, 5.0f, false },
        { "below the target", Rectf(0, -1, 1, 1), 0.3f, 1000.0f, false, 5.0f, false },
        { "near equal to far", Rectf(0, 0, 1, 1), 10.0f, 10.0f, false, 5.0f, false },
        { "perspective at near 0", Rectf(0, 0, 1, 1), 0.0f, 10.0f, false, 5.0f, false },
        { "orthographic at near 0", Rectf(0, 0, 1, 1), 0.0f, 10.0f, true, 5.0f, true },
        { "orthographic of size 0", Rectf(0, 0, 1, 1), 0.0f, 10.0f, true, 0.0f, false },
    };
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Main");
    for (const Case& c : cases)
    {
        camera.SetNormalizedViewportRect(c.viewport);
        camera.SetNear(c.nearValue);
        camera.SetFar(c.farValue);
        camera.SetOrthographic(c.orthographic);
        camera.SetOrthographicSize(c.size);
        EXPECT_EQ(c.valid, camera.IsValidToRender()) << c.what;
    }
}

TEST(CameraTest, AnObliqueProjectionKeepsThePreviousSkyboxProjectionAndAPlainOneIsRescaledToTheSkyboxNear)
{
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Main");
    camera.SetAspect(2.0f);
    Matrix4x4f plain;
    plain.SetPerspective(50.0f, 2.0f, camera.GetNear(), camera.GetFar());
    camera.SetProjectionMatrix(plain);
    Matrix4x4f expected;
    expected.SetPerspective(50.0f, 2.0f, 0.05f, camera.GetFar());
    EXPECT_TRUE(CompareApproximately(expected, camera.GetSkyboxProjectionMatrix(0.05f), 0.0001f));

    Matrix4x4f oblique = plain;
    oblique.Get(2, 0) = 0.25f;
    camera.SetProjectionMatrix(oblique);
    EXPECT_TRUE(CompareApproximately(expected, camera.GetSkyboxProjectionMatrix(0.05f), 0.0001f));
    EXPECT_TRUE(CompareApproximately(oblique, camera.GetProjectionMatrix()));
}

TEST(CameraTest, ResettingTheFieldOfViewGivesSixtyWithoutRebuildingTheProjection)
{
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Main");
    camera.SetAspect(1.0f);
    camera.SetFov(30.0f);
    const Matrix4x4f narrow = camera.GetProjectionMatrix();
    camera.ResetFieldOfView();
    EXPECT_FLOAT_EQ(60.0f, camera.GetFov());
    EXPECT_FALSE(camera.IsProjectionDirty());
    EXPECT_TRUE(CompareApproximately(narrow, camera.GetProjectionMatrix()));
    camera.SetNear(0.5f);
    Matrix4x4f wide;
    wide.SetPerspective(60.0f, 1.0f, 0.5f, 1000.0f);
    EXPECT_TRUE(CompareApproximately(wide, camera.GetProjectionMatrix()));
}

TEST(CameraTest, TheViewLooksAlongTheTransformsZAndFollowsItWhenTheTransformMoves)
{
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Main");
    scene.TransformOf(camera).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    camera.TransformChanged();
    ExpectNear(Vector3f(0.0f, 0.0f, -4.0f), camera.GetWorldToCameraMatrix().MultiplyPoint3(Vector3f(1, 2, 7)));
    ExpectNear(Vector3f(1.0f, 2.0f, 3.0f), camera.GetCameraToWorldMatrix().GetPosition());
}

// The camera keeps its camera-to-world and clip-to-world inverses between reads: after each way
// the view or projection can change, both must be the inverses of the matrices as they are now.
TEST(CameraTest, TheKeptInversesFollowEveryChangeOfTheViewAndProjection)
{
    struct Change
    {
        const char* name;
        std::function<void(CameraTestScene&, Camera&)> apply;
    };
    Matrix4x4f explicitView;
    explicitView.SetTranslate(Vector3f(4.0f, -2.0f, 7.0f));
    Matrix4x4f explicitProjection;
    explicitProjection.SetPerspective(35.0f, 2.0f, 1.0f, 80.0f);
    const Change changes[] = {
        { "transform moved",
            [](CameraTestScene& scene, Camera& camera)
            {
                scene.TransformOf(camera).SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
                camera.TransformChanged();
            } },
        { "explicit view", [&](CameraTestScene&, Camera& camera) { camera.SetWorldToCameraMatrix(explicitView); } },
        { "view reset", [](CameraTestScene&, Camera& camera) { camera.ResetWorldToCameraMatrix(); } },
        { "field of view", [](CameraTestScene&, Camera& camera) { camera.SetFov(30.0f); } },
        { "near plane", [](CameraTestScene&, Camera& camera) { camera.SetNear(2.0f); } },
        { "orthographic", [](CameraTestScene&, Camera& camera) { camera.SetOrthographic(true); } },
        { "explicit projection",
            [&](CameraTestScene&, Camera& camera) { camera.SetProjectionMatrix(explicitProjection); } },
        { "projection reset", [](CameraTestScene&, Camera& camera) { camera.ResetProjectionMatrix(); } },
    };
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Main");
    Camera::MatrixState start;
    camera.SaveMatrixState(start);
    for (const Change& change : changes)
    {
        SCOPED_TRACE(change.name);
        // Read once before the change so that a stale inverse would be there to return.
        camera.GetCameraToWorldMatrix();
        camera.GetClipToWorldMatrix();
        change.apply(scene, camera);
        Matrix4x4f cameraToWorld;
        Matrix4x4f::Invert_Full(camera.GetWorldToCameraMatrix(), cameraToWorld);
        Matrix4x4f clipToWorld;
        Matrix4x4f::Invert_Full(camera.GetWorldToClipMatrix(), clipToWorld);
        // The same inversion of the same matrix: bit for bit the same result.
        EXPECT_EQ(0, std::memcmp(cameraToWorld.GetPtr(), camera.GetCameraToWorldMatrix().GetPtr(), sizeof(float) * 16));
        EXPECT_EQ(0, std::memcmp(clipToWorld.GetPtr(), camera.GetClipToWorldMatrix().GetPtr(), sizeof(float) * 16));
    }
    camera.GetCameraToWorldMatrix();
    camera.RestoreMatrixState(start);
    Matrix4x4f restored;
    Matrix4x4f::Invert_Full(camera.GetWorldToCameraMatrix(), restored);
    EXPECT_EQ(0, std::memcmp(restored.GetPtr(), camera.GetCameraToWorldMatrix().GetPtr(), sizeof(float) * 16));
}

TEST(CameraTest, AnExplicitProjectionGivesItsNearAndFarBackUnlessItIsRotated)
{
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Main");
    Matrix4x4f projection;
    projection.SetPerspective(40.0f, 1.5f, 2.0f, 50.0f);
    camera.SetProjectionMatrix(projection);
    EXPECT_NEAR(2.0f, camera.GetProjectionNear(), 0.001f);
    EXPECT_NEAR(50.0f, camera.GetProjectionFar(), 0.01f);
    projection.Get(0, 1) = 0.5f;
    camera.SetProjectionMatrix(projection);
    EXPECT_FLOAT_EQ(camera.GetNear(), camera.GetProjectionNear());
    EXPECT_FLOAT_EQ(camera.GetFar(), camera.GetProjectionFar());
}

TEST(CameraTest, TheCameraRectIsTheViewportOfTheTargetClippedToIt)
{
    struct Case
    {
        Rectf viewport;
        Rectf pixels;
    };
    const Case cases[] = {
        { Rectf(0, 0, 1, 1), Rectf(0, 0, 200, 100) },
        { Rectf(0.5f, 0.5f, 0.25f, 0.5f), Rectf(100, 50, 50, 50) },
        { Rectf(-0.5f, 0.75f, 1.0f, 1.0f), Rectf(0, 75, 100, 25) },
        { Rectf(2.0f, 0.0f, 1.0f, 1.0f), Rectf(400, 0, 0, 100) },
    };
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Main");
    scene.SetTargetSize(camera, 200, 100);
    for (const Case& c : cases)
    {
        camera.SetNormalizedViewportRect(c.viewport);
        EXPECT_EQ(c.pixels, camera.GetCameraRect(true));
    }
    camera.SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(2.0f, camera.GetAspect());
    camera.SetScreenViewportRect(Rectf(50, 25, 100, 50));
    EXPECT_EQ(Rectf(0.25f, 0.25f, 0.5f, 0.5f), camera.GetNormalizedViewportRect());
}

TEST(CameraTest, CopyFromTakesTheViewAndTargetButLeavesHDR)
{
    CameraTestScene scene(false);
    Camera& source = scene.MakeCamera("Source");
    Camera& copy = scene.MakeCamera("Copy");
    source.SetHDR(true);
    source.SetFov(35.0f);
    source.SetDepth(4.0f);
    source.SetClearFlags(Camera::kSolidColor);
    source.SetCullingMask(0x13u);
    scene.TransformOf(source).SetPosition(Vector3f(5.0f, 0.0f, 0.0f));
    copy.CopyFrom(source);
    EXPECT_FALSE(copy.GetHDR());
    EXPECT_FLOAT_EQ(35.0f, copy.GetFov());
    EXPECT_FLOAT_EQ(4.0f, copy.GetDepth());
    EXPECT_EQ(Camera::kSolidColor, copy.GetClearFlags());
    EXPECT_EQ(0x13u, copy.GetCullingMask());
    ExpectNear(Vector3f(5.0f, 0.0f, 0.0f), scene.TransformOf(copy).GetPosition());
}

TEST(CameraTest, LayerCullDistancesOfZeroUseTheFarPlaneAndSphericalCullingTakesThemRaw)
{
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Main");
    float distances[32] = {};
    distances[3] = 25.0f;
    camera.SetLayerCullDistances(distances);
    CullingParameters planar;
    camera.CalculateCullingParameters(planar);
    EXPECT_EQ(CullingParameters::kLayerCullPlanar, planar.layerCull);
    // The camera sits at the origin looking down -z: the far plane's base distance is 0.
    EXPECT_FLOAT_EQ(1000.0f, planar.layerFarCullDistances[0]);
    EXPECT_FLOAT_EQ(25.0f, planar.layerFarCullDistances[3]);
    EXPECT_EQ(6, planar.cullingPlaneCount);
    EXPECT_EQ(0xFFFFFFFFu, planar.cullingMask);

    camera.SetLayerCullSpherical(true);
    CullingParameters spherical;
    camera.CalculateCullingParameters(spherical);
    EXPECT_EQ(CullingParameters::kLayerCullSpherical, spherical.layerCull);
    EXPECT_FLOAT_EQ(0.0f, spherical.layerFarCullDistances[0]);
    EXPECT_FLOAT_EQ(25.0f, spherical.layerFarCullDistances[3]);
}

TEST(CameraTest, TheFrustumPlanesOfAnImplicitViewAreRebuiltThroughTheCameraPosition)
{
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Main");
    scene.TransformOf(camera).SetPosition(Vector3f(0.0f, 0.0f, 10.0f));
    camera.TransformChanged();
    Plane planes[6];
    float baseFar = 0.0f;
    camera.CalculateFrustumPlanes(planes, camera.GetWorldToClipMatrix(), camera.GetFar(), baseFar, false);
    // The view runs along the transform's +z. Near: facing +z through z = 10 + 0.3; far: facing -z
    // through z = 10 + 1000.
    ExpectNear(Vector3f(0.0f, 0.0f, 1.0f), planes[4].normal);
    EXPECT_NEAR(-10.3f, planes[4].distance, 0.001f);
    ExpectNear(Vector3f(0.0f, 0.0f, -1.0f), planes[5].normal);
    EXPECT_NEAR(1010.0f, planes[5].distance, 0.01f);
    EXPECT_NEAR(10.0f, baseFar, 0.001f);
}

TEST(CameraTest, ScreenPointsGoToTheWorldAndBack)
{
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Main");
    scene.SetTargetSize(camera, 320, 240);
    const Vector3f world(1.5f, -0.5f, 12.0f);
    bool ok = false;
    const Vector3f screen = camera.WorldToScreenPoint(world, &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(12.0f, screen.z, 0.001f);
    ExpectNear(world, camera.ScreenToWorldPoint(screen), 0.01f);
    const Vector3f behind = camera.WorldToScreenPoint(Vector3f(0.0f, 0.0f, -5.0f), &ok);
    EXPECT_TRUE(ok);
    EXPECT_NEAR(-5.0f, behind.z, 0.001f);
    // The viewport's z runs through far: at the far distance the depth is 1 - 2 near / far.
    const Vector3f farPoint = camera.ViewportToCameraPoint(Vector3f(0.5f, 0.5f, camera.GetFar()));
    EXPECT_FLOAT_EQ(camera.GetFar(), farPoint.z);
}

TEST(CameraTest, AnOrthographicCameraCastsParallelRaysAlongItsView)
{
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Main");
    scene.SetTargetSize(camera, 100, 100);
    camera.SetOrthographic(true);
    Vector3f originA, directionA, originB, directionB;
    camera.ScreenPointToRay(Vector2f(10.0f, 10.0f), originA, directionA);
    camera.ScreenPointToRay(Vector2f(90.0f, 60.0f), originB, directionB);
    ExpectNear(Vector3f(0.0f, 0.0f, 1.0f), directionA);
    ExpectNear(directionA, directionB);
    EXPECT_GT(std::fabs(originA.x - originB.x), 1.0f);
}

TEST(CameraTest, MixedScriptTargetBuffersAreRefusedAndTheTargetKept)
{
    CameraTestScene scene(false);
    Camera& camera = scene.MakeCamera("Main");
    FakeSurface small(64, 64);
    FakeSurface large(128, 128);
    FakeSurface depth(64, 64);
    RenderSurfaceHandle colors[2] = { small.Handle(), large.Handle() };
    camera.SetTargetBuffersScript(2, colors, depth.Handle(), nullptr);
    EXPECT_FALSE(camera.GetTargetColorBuffer(0).IsValid());
    RenderSurfaceHandle screenAndTexture[2] = { RenderSurfaceHandle(), small.Handle() };
    camera.SetTargetBuffersScript(2, screenAndTexture, depth.Handle(), nullptr);
    EXPECT_FALSE(camera.GetTargetColorBuffer(0).IsValid());
    RenderSurfaceHandle same[1] = { small.Handle() };
    camera.SetTargetBuffersScript(1, same, depth.Handle(), nullptr);
    EXPECT_TRUE(camera.GetTargetColorBuffer(0) == small.Handle());
}
