// The list of every core class: it sits beside the module list because it names classes of every
// layer, up to the modules' own core classes, so only the top of the engine can include them all.
#include "Runtime/Objects/ObjectModel/RegisterAllClasses.h"

#include "Modules/Animation/Director/DirectorPlayer.h"
#include "Modules/Networking/MasterServerInterface.h"
#include "Modules/Networking/NetworkManager.h"
#include "Modules/Networking/NetworkView.h"
#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GUIElement.h"
#include "Runtime/Camera/GUILayer.h"
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/Scene/LODGroup.h"
#include "Runtime/Lighting/Flare.h"
#include "Runtime/Lighting/Halo.h"
#include "Runtime/Lighting/LensFlare.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightProbeGroup.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/Projector.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/Skybox.h"
#include "Runtime/Loading/PreloadData.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Meshes/Billboards/BillboardAsset.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/BillboardRenderer.h"
#include "Runtime/Meshes/Renderers/LineRenderer.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Meshes/Renderers/TrailRenderer.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Objects/Managers/DelayedCallManager.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Managers/ModuleManager.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/EditorExtension.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"
#include "Runtime/Objects/SceneGraph/Component.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/RectTransform.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderVariantCollection.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/SparseTexture.h"
#include "Runtime/Textures/Texture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"

void RegisterAllClasses()
{
    // The core classes' RegisterClass_ functions join this list, in table order, as their
    // subsystems provide them.
    RegisterClass_GameObject();
    RegisterClass_Component();
    RegisterClass_LevelGameManager();
    RegisterClass_Transform();
    RegisterClass_TimeManager();
    RegisterClass_GlobalGameManager();
    RegisterClass_Behaviour();
    RegisterClass_GameManager();
    RegisterClass_InputManager();
    RegisterClass_EditorExtension();
    RegisterClass_Material();
    RegisterClass_Texture();
    RegisterClass_Texture2D();
    RegisterClass_GraphicsSettings();
    RegisterClass_Camera();
    RegisterClass_Light();
    RegisterClass_LightProbes();
    RegisterClass_LightProbeGroup();
    RegisterClass_ReflectionProbe();
    RegisterClass_LightmapSettings();
    RegisterClass_Projector();
    RegisterClass_RenderSettings();
    RegisterClass_Flare();
    RegisterClass_LensFlare();
    RegisterClass_FlareLayer();
    RegisterClass_Halo();
    RegisterClass_HaloLayer();
    RegisterClass_Skybox();
    RegisterClass_GUIElement();
    RegisterClass_GUILayer();
    RegisterClass_GUITexture();
    RegisterClass_Mesh();
    RegisterClass_MeshFilter();
    RegisterClass_Renderer();
    RegisterClass_MeshRenderer();
    RegisterClass_BillboardRenderer();
    RegisterClass_SpriteRenderer();
    RegisterClass_LineRenderer();
    RegisterClass_TrailRenderer();
    RegisterClass_SkinnedMeshRenderer();
    RegisterClass_Sprite();
    RegisterClass_BillboardAsset();
    RegisterClass_QualitySettings();
    RegisterClass_Shader();
    RegisterClass_ScriptMapper();
    RegisterClass_TextAsset();
    RegisterClass_TagManager();
    RegisterClass_RenderTexture();
    RegisterClass_Cubemap();
    RegisterClass_Texture3D();
    RegisterClass_SparseTexture();
    RegisterClass_DelayedCallManager();
    RegisterClass_MonoBehaviour();
    RegisterClass_MonoScript();
    RegisterClass_MonoManager();
    RegisterClass_PlayerSettings();
    RegisterClass_NamedObject();
    RegisterClass_BuildSettings();
    RegisterClass_AssetBundle();
    RegisterClass_ResourceManager();
    RegisterClass_NetworkView();
    RegisterClass_NetworkManager();
    RegisterClass_PreloadData();
    RegisterClass_MasterServerInterface();
    RegisterClass_RectTransform();
    RegisterClass_AssetBundleManifest();
    RegisterClass_RuntimeInitializeOnLoadManager();
    RegisterClass_ShaderVariantCollection();
    RegisterClass_ComputeShader();
    RegisterClass_CGProgram();
    RegisterClass_SubstanceArchive();
    RegisterClass_ProceduralMaterial();
    RegisterClass_ProceduralTexture();
    RegisterClass_LODGroup();
    RegisterClass_DirectorPlayer();

    ModuleManager& modules = ModuleManager::Get();
    modules.Load();
    ClassRegistrationContext context;
    modules.GetRegisterClassesCallbacks().Invoke(&context);
}
