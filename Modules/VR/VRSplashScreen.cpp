#include "Modules/VR/VRSplashScreen.h"

#include "Modules/VR/VRDevice.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/Texture2D.h"

#include <cmath>
#include <vector>

namespace
{
VRSplashScreen::SceneLoader s_SplashSceneLoader = nullptr;

double SplashTimeManagerClock()
{
    const TimeManager* time = GetTimeManagerPtr();
    return time != nullptr ? time->GetRealtime() : 0.0;
}
VRSplashScreen::Clock s_SplashClock = &SplashTimeManagerClock;

Velto::Transform* SplashTransformOf(int gameObjectID)
{
    Velto::GameObject* gameObject = dynamic_cast<Velto::GameObject*>(Object::IDToPointer(gameObjectID));
    return gameObject != nullptr ? gameObject->QueryComponentTransform() : nullptr;
}

// The image's quad: the built-in quad mesh tinted half grey, which the GUI texture shader doubles
// back to the image's own colours.
void DressSplashQuad(Velto::GameObject& quad, Texture2D& image, int& materialID)
{
    Mesh* mesh = dynamic_cast<Mesh*>(GetBuiltinResourceManager().GetResource(kClassIDMesh, "Quad.fbx"));
    if (mesh != nullptr)
    {
        std::vector<ColorRGBAf> colors(mesh->GetVertexCount(), ColorRGBAf(0.5f, 0.5f, 0.5f, 0.5f));
        mesh->SetColors(colors.data(), static_cast<unsigned>(colors.size()));
        if (MeshFilter* filter = dynamic_cast<MeshFilter*>(quad.QueryComponentImplementation(kClassIDMeshFilter)))
            filter->SetSharedMesh(PPtr<Mesh>(mesh));
    }
    Shader* shader
        = dynamic_cast<Shader*>(GetBuiltinResourceManager().GetResource(kClassIDShader, "Internal-GUITexture.shader"));
    Renderer* renderer = dynamic_cast<Renderer*>(quad.QueryComponentImplementation(kClassIDMeshRenderer));
    if (shader == nullptr || renderer == nullptr)
        return;
    Velto::Material* material = Velto::Material::CreateMaterial(shader, kCameraLayerHideAndDontSave);
    material->SetTexture(RavidoDev::FastPropertyName("_MainTex"), &image);
    materialID = material->GetInstanceID();
    renderer->SetMaterial(PPtr<Velto::Material>(material), 0);
}
} // namespace

void VRSplashScreen::SetSceneLoader(SceneLoader loader)
{
    s_SplashSceneLoader = loader;
}

void VRSplashScreen::SetClock(Clock clock)
{
    s_SplashClock = clock != nullptr ? clock : &SplashTimeManagerClock;
}

VRSplashScreen::VRSplashScreen(VRDevice& device, bool asyncLoad, float duration, const ColorRGBAf& background,
    const Vector3f& position, float scale)
    : m_Device(device)
    , m_AsyncLoad(asyncLoad)
    , m_Duration(duration)
    , m_Background(background)
{
    Velto::GameObject& cameraObject = Velto::CreateGameObject("camera", "Transform", "Camera", nullptr);
    m_CameraObject = cameraObject.GetInstanceID();
    // A splash is only shown when the settings name an image, which covers the view.
    if (Camera* camera = dynamic_cast<Camera*>(cameraObject.QueryComponentImplementation(kClassIDCamera)))
        camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 0.0f));
    m_Device.ClearOnNextFrame();
    m_Device.EnterPlayMode();

    Velto::GameObject& root = Velto::CreateGameObject("SplashRootObject", "Transform", nullptr);
    m_RootObject = root.GetInstanceID();
    Velto::Transform* rootTransform = root.QueryComponentTransform();
    Velto::Transform* cameraTransform = cameraObject.QueryComponentTransform();
    if (rootTransform != nullptr && cameraTransform != nullptr)
    {
        rootTransform->SetParent(cameraTransform, Velto::Transform::kWorldPositionStays);
        rootTransform->SetLocalPosition(position);
        rootTransform->SetLocalScale(Vector3f(scale, scale, 1.0f));
        rootTransform->SetParent(nullptr, Velto::Transform::kWorldPositionStays);
    }
}

VRSplashScreen::~VRSplashScreen()
{
    DestroyObjects();
    if (m_Operation != nullptr)
    {
        // The scene goes on loading without the splash; it only drops its hold on activation.
        m_Operation->SetAllowSceneActivation(true);
        m_Operation->Release();
        m_Operation = nullptr;
    }
}

void VRSplashScreen::CreateObjects()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    Texture2D* image = settings != nullptr
        ? dynamic_cast<Texture2D*>(InstanceIDToObject(settings->m_VirtualRealitySplashScreen.m_InstanceID))
        : nullptr;
    Velto::Transform* root = SplashTransformOf(m_RootObject);
    if (image == nullptr || root == nullptr)
        return;
    Velto::GameObject& quad = Velto::CreateGameObject("Quad", "Transform", "MeshFilter", "MeshRenderer", nullptr);
    m_QuadObject = quad.GetInstanceID();
    DressSplashQuad(quad, *image, m_MaterialID);
    Velto::Transform* transform = quad.QueryComponentTransform();
    if (transform == nullptr)
        return;
    const float width = static_cast<float>(image->GetDataWidth());
    const float height = static_cast<float>(image->GetDataHeight());
    const float length = std::sqrt(width * width + height * height + 1.0f);
    transform->SetParent(root, Velto::Transform::kWorldPositionStays);
    transform->SetLocalPosition(Vector3f(0.0f, 0.0f, 3.0f));
    transform->SetLocalScale(Vector3f(width / length, height / length, 1.0f));
}

void VRSplashScreen::DestroyObjects()
{
    for (int* id : { &m_QuadObject, &m_RootObject, &m_CameraObject, &m_MaterialID })
    {
        if (Object* object = *id != 0 ? Object::IDToPointer(*id) : nullptr)
            Velto::DestroyObjectHighLevel(object);
        *id = 0;
    }
}

bool VRSplashScreen::Update()
{
    if (m_Finished)
        return false;
    const double now = s_SplashClock();
    if (!m_Started)
    {
        m_Started = true;
        CreateObjects();
        if (m_AsyncLoad && s_SplashSceneLoader != nullptr)
        {
            m_Operation = s_SplashSceneLoader(true);
            if (m_Operation != nullptr)
                m_Operation->SetAllowSceneActivation(false);
        }
        m_StartTime = s_SplashClock();
        return true;
    }
    if (now < m_StartTime + m_Duration)
        return true;
    if (!m_AsyncLoad)
    {
        // The first scene replaces the game scene at once.
        DestroyObjects();
        m_Showing = false;
        if (s_SplashSceneLoader != nullptr)
            s_SplashSceneLoader(false);
        m_Finished = true;
        return true;
    }
    if (m_Showing)
    {
        if (m_Operation != nullptr && m_Operation->GetStatus() < PreloadManagerOperation::kPerformed)
            return true;
        if (Velto::GameObject* root = dynamic_cast<Velto::GameObject*>(Object::IDToPointer(m_RootObject)))
            root->Deactivate(Velto::kNormalDeactivate);
        m_Showing = false;
    }
    if (m_Operation != nullptr)
    {
        m_Operation->SetAllowSceneActivation(true);
        if (!m_Operation->IsDone())
            return true;
        m_Operation->Release();
        m_Operation = nullptr;
    }
    // The splash's camera must not go on drawing over the first scene.
    DestroyObjects();
    m_Device.InitializePoses();
    m_Finished = true;
    return true;
}
