// Every resource of the built-in resources file, in registration order.
#include "Runtime/Loading/BuiltinResourceManager.h"

namespace
{
const int kShader = 48;
const int kTexture2D = 28;
const int kMaterial = 21;
const int kFont = 128;
const int kMesh = 43;
const int kMonoBehaviour = 114;
const int kMonoScript = 115;
} // namespace

const BuiltinResourceRow kBuiltinResourceRows[] = {
    { 17, "Internal-ErrorShader.shader", kShader },
    { 62, "Camera-DepthNormalTexture.shader", kShader },
    { 64, "Internal-PrePassCollectShadows.shader", kShader },
    { 65, "Internal-CombineDepthNormals.shader", kShader },
    { 66, "Internal-BlitCopy.shader", kShader },
    { 68, "Internal-Clear.shader", kShader },
    { 69, "Internal-Colored.shader", kShader },
    { 70, "Internal-SplashShadowCaster.shader", kShader },
    { 71, "Internal-SplashShadowBlur.shader", kShader },
    { 72, "Internal-SplashShadowReceiver.shader", kShader },
    { 73, "Internal-SplashShadowReceiverSimple.shader", kShader },
    { 102, "Internal-Flare.shader", kShader },
    { 105, "Internal-Halo.shader", kShader },
    { 106, "Internal-CubeCopy.shader", kShader },
    { 107, "Internal-CubeBlur.shader", kShader },
    { 108, "Internal-CubeBlend.shader", kShader },
    { 10001, "Soft.psd", kTexture2D },
    { 9000, "Internal-GUITextureClip.shader", kShader },
    { 9001, "Internal-GUITextureClipText.shader", kShader },
    { 9002, "Internal-GUITexture.shader", kShader },
    { 9003, "Internal-GUITextureBlit.shader", kShader },
    { 10100, "Arial.ttf", kMaterial },
    { 10101, "Font.shader", kShader },
    { 10102, "Arial.ttf", kFont },
    { 10103, "Arial.ttf", kTexture2D },
    { 10202, "Cube.fbx", kMesh },
    { 10206, "New-Cylinder.fbx", kMesh },
    { 10207, "New-Sphere.fbx", kMesh },
    { 10208, "New-Capsule.fbx", kMesh },
    { 10209, "New-Plane.fbx", kMesh },
    { 10210, "Quad.fbx", kMesh },
    { 10211, "icosphere.fbx", kMesh },
    { 10212, "icosahedron.fbx", kMesh },
    { 10213, "pyramid.fbx", kMesh },
    { 10200, "Sphere.fbx", kMesh },
    { 10203, "Cylinder.fbx", kMesh },
    { 10204, "Plane.fbx", kMesh },
    { 10205, "Capsule.fbx", kMesh },
    { 10401, "EscToExit_back.png", kTexture2D },
    { 10402, "EscToExit_text.png", kTexture2D },
    { 10411, "WarningSign.psd", kTexture2D },
    { 10753, "Sprites-Default.shader", kShader },
    { 10754, "Sprites-Default.mat", kMaterial },
    { 11000, "GameSkin/GameSkin.guiskin", kMonoBehaviour },
    { 11001, "GameSkin/box.png", kTexture2D },
    { 11002, "GameSkin/button active.png", kTexture2D },
    { 11003, "GameSkin/button hover.png", kTexture2D },
    { 11004, "GameSkin/button on hover.png", kTexture2D },
    { 11005, "GameSkin/button on.png", kTexture2D },
    { 11006, "GameSkin/button.png", kTexture2D },
    { 11007, "GameSkin/horizontal scrollbar thumb.png", kTexture2D },
    { 11008, "GameSkin/horizontal scrollbar.png", kTexture2D },
    { 11009, "GameSkin/horizontalslider.png", kTexture2D },
    { 11010, "GameSkin/slider thumb active.png", kTexture2D },
    { 11011, "GameSkin/slider thumb.png", kTexture2D },
    { 11012, "GameSkin/slidert humb hover.png", kTexture2D },
    { 11013, "GameSkin/toggle active.png", kTexture2D },
    { 11014, "GameSkin/toggle hover.png", kTexture2D },
    { 11015, "GameSkin/toggle on hover.png", kTexture2D },
    { 11016, "GameSkin/toggle on.png", kTexture2D },
    { 11017, "GameSkin/toggle on active.png", kTexture2D },
    { 11018, "GameSkin/toggle.png", kTexture2D },
    { 11019, "GameSkin/vertical scrollbar thumb.png", kTexture2D },
    { 11020, "GameSkin/vertical scrollbar.png", kTexture2D },
    { 11021, "GameSkin/verticalslider.png", kTexture2D },
    { 11022, "GameSkin/window on.png", kTexture2D },
    { 11023, "GameSkin/window.png", kTexture2D },
    { 11024, "GameSkin/textfield.png", kTexture2D },
    { 11025, "GameSkin/textfield on.png", kTexture2D },
    { 11026, "GameSkin/textfield hover.png", kTexture2D },
    { 11998, "DeveloperConsole", kMonoScript },
    { 11999, "UserAuthorizationDialog", kMonoScript },
    { 12001, "GUISkin", kMonoScript },
};

const int kBuiltinResourceRowCount = static_cast<int>(sizeof(kBuiltinResourceRows) / sizeof(kBuiltinResourceRows[0]));
