#pragma once

#include "Runtime/Mono/ScriptingTypes.h"

// The engine assembly's classes and methods that native code calls or tests against, all from
// "VeltoEngine.dll". Every entry is (field, namespace, class[, method], optional).
#define VELTO_CORE_SCRIPTING_CLASSES(CLASS, METHOD)                                                                    \
    CLASS(_androidJNIHelper, "VeltoEngine", "_AndroidJNIHelper", true)                                                 \
    CLASS(androidJNIHelper, "VeltoEngine", "AndroidJNIHelper", true)                                                   \
    CLASS(animationCurve, "VeltoEngine", "AnimationCurve", false)                                                      \
    CLASS(animator, "VeltoEngine", "Animator", true)                                                                   \
    METHOD(callLogCallback, "VeltoEngine", "Application", "CallLogCallback", false)                                    \
    CLASS(assemblyIsEditorAssembly, "VeltoEngine", "AssemblyIsEditorAssembly", false)                                  \
    CLASS(assetBundleCreateRequest, "VeltoEngine", "AssetBundleCreateRequest", false)                                  \
    CLASS(assetBundleRequest, "VeltoEngine", "AssetBundleRequest", false)                                              \
    CLASS(asyncOperation, "VeltoEngine", "AsyncOperation", false)                                                      \
    METHOD(checkIsEditorScript, "VeltoEngine", "AttributeHelperEngine", "CheckIsEditorScript", false)                  \
    METHOD(getParentTypeDisallowingMultipleInclusion, "VeltoEngine", "AttributeHelperEngine",                          \
        "GetParentTypeDisallowingMultipleInclusion", false)                                                            \
    METHOD(getRequiredComponents, "VeltoEngine", "AttributeHelperEngine", "GetRequiredComponents", false)              \
    METHOD(                                                                                                            \
        invokeOnAudioConfigurationChanged, "VeltoEngine", "AudioSettings", "InvokeOnAudioConfigurationChanged", false) \
    CLASS(bitStream, "VeltoEngine", "BitStream", false)                                                                \
    CLASS(boneWeight, "VeltoEngine", "BoneWeight", true)                                                               \
    CLASS(bounds, "VeltoEngine", "Bounds", true)                                                                       \
    CLASS(cacheIndex, "VeltoEngine", "CacheIndex", true)                                                               \
    CLASS(camera, "VeltoEngine", "Camera", true)                                                                       \
    METHOD(cameraFireOnPostRender, "VeltoEngine", "Camera", "FireOnPostRender", false)                                 \
    METHOD(cameraFireOnPreCull, "VeltoEngine", "Camera", "FireOnPreCull", false)                                       \
    METHOD(cameraFireOnPreRender, "VeltoEngine", "Camera", "FireOnPreRender", false)                                   \
    CLASS(color, "VeltoEngine", "Color", true)                                                                         \
    CLASS(color32, "VeltoEngine", "Color32", true)                                                                     \
    CLASS(component, "VeltoEngine", "Component", false)                                                                \
    CLASS(coroutine, "VeltoEngine", "Coroutine", false)                                                                \
    METHOD(cullingGroupSendEvents, "VeltoEngine", "CullingGroup", "SendEvents", false)                                 \
    CLASS(display, "VeltoEngine", "Display", true)                                                                     \
    METHOD(displayFireDisplaysUpdated, "VeltoEngine", "Display", "FireDisplaysUpdated", false)                         \
    METHOD(displayRecreateDisplayList, "VeltoEngine", "Display", "RecreateDisplayList", false)                         \
    CLASS(playable, "VeltoEngine.Experimental.Director", "Playable", false)                                            \
    CLASS(gradient, "VeltoEngine", "Gradient", false)                                                                  \
    CLASS(gradientAlphaKey, "VeltoEngine", "GradientAlphaKey", true)                                                   \
    CLASS(gradientColorKey, "VeltoEngine", "GradientColorKey", true)                                                   \
    CLASS(hideInInspector, "VeltoEngine", "HideInInspector", true)                                                     \
    CLASS(hostData, "VeltoEngine", "HostData", false)                                                                  \
    CLASS(imageEffectOpaque, "VeltoEngine", "ImageEffectOpaque", true)                                                 \
    CLASS(imageEffectTransformsToLDR, "VeltoEngine", "ImageEffectTransformsToLDR", true)                               \
    CLASS(iSerializationCallbackReceiver, "VeltoEngine", "ISerializationCallbackReceiver", false)                      \
    METHOD(onAfterDeserialize, "VeltoEngine", "ISerializationCallbackReceiver", "OnAfterDeserialize", true)            \
    METHOD(onBeforeSerialize, "VeltoEngine", "ISerializationCallbackReceiver", "OnBeforeSerialize", true)              \
    CLASS(keyframe, "VeltoEngine", "Keyframe", false)                                                                  \
    CLASS(layerMask, "VeltoEngine", "LayerMask", true)                                                                 \
    CLASS(lod, "VeltoEngine", "LOD", true)                                                                             \
    CLASS(matrix4x4, "VeltoEngine", "Matrix4x4", true)                                                                 \
    CLASS(monoBehaviour, "VeltoEngine", "MonoBehaviour", false)                                                        \
    CLASS(networkMessageInfo, "VeltoEngine", "NetworkMessageInfo", false)                                              \
    CLASS(networkPlayer, "VeltoEngine", "NetworkPlayer", false)                                                        \
    CLASS(networkViewID, "VeltoEngine", "NetworkViewID", false)                                                        \
    CLASS(object, "VeltoEngine", "Object", false)                                                                      \
    CLASS(proceduralPropertyDescription, "VeltoEngine", "ProceduralPropertyDescription", true)                         \
    CLASS(quaternion, "VeltoEngine", "Quaternion", true)                                                               \
    CLASS(rect, "VeltoEngine", "Rect", true)                                                                           \
    CLASS(rectOffset, "VeltoEngine", "RectOffset", true)                                                               \
    METHOD(sendReapplyDrivenProperties, "VeltoEngine", "RectTransform", "SendReapplyDrivenProperties", false)          \
    CLASS(commandBuffer, "VeltoEngine.Rendering", "CommandBuffer", true)                                               \
    CLASS(graphicsDeviceType, "VeltoEngine.Rendering", "GraphicsDeviceType", true)                                     \
    CLASS(reflectionProbeBlendInfo, "VeltoEngine.Rendering", "ReflectionProbeBlendInfo", true)                         \
    CLASS(sphericalHarmonicsL2, "VeltoEngine.Rendering", "SphericalHarmonicsL2", true)                                 \
    CLASS(renderTexture, "VeltoEngine", "RenderTexture", true)                                                         \
    CLASS(resolution, "VeltoEngine", "Resolution", true)                                                               \
    CLASS(resourceRequest, "VeltoEngine", "ResourceRequest", false)                                                    \
    CLASS(rpc, "VeltoEngine", "RPC", false)                                                                            \
    CLASS(scriptableObject, "VeltoEngine", "ScriptableObject", false)                                                  \
    METHOD(doSendMouseEvents, "VeltoEngine", "SendMouseEvents", "DoSendMouseEvents", false)                            \
    METHOD(setMouseMoved, "VeltoEngine", "SendMouseEvents", "SetMouseMoved", false)                                    \
    CLASS(formerlySerializedAsAttribute, "VeltoEngine.Serialization", "FormerlySerializedAsAttribute", false)          \
    CLASS(serializeField, "VeltoEngine", "SerializeField", false)                                                      \
    CLASS(serializePrivateVariables, "VeltoEngine", "SerializePrivateVariables", false)                                \
    CLASS(setupCoroutine, "VeltoEngine", "SetupCoroutine", false)                                                      \
    METHOD(invokeMember, "VeltoEngine", "SetupCoroutine", "InvokeMember", false)                                       \
    CLASS(sharedBetweenAnimatorsAttribute, "VeltoEngine", "SharedBetweenAnimatorsAttribute", false)                    \
    METHOD(extractStackTrace, "VeltoEngine", "StackTraceUtility", "ExtractStackTrace", false)                          \
    METHOD(postprocessStacktrace, "VeltoEngine", "StackTraceUtility", "PostprocessStacktrace", false)                  \
    METHOD(extractStringFromExceptionInternal, "VeltoEngine", "StackTraceUtility",                                     \
        "ExtractStringFromExceptionInternal", false)                                                                   \
    METHOD(setProjectFolder, "VeltoEngine", "StackTraceUtility", "SetProjectFolder", false)                            \
    CLASS(stateMachineBehaviour, "VeltoEngine", "StateMachineBehaviour", false)                                        \
    CLASS(veltoException, "VeltoEngine", "VeltoException", false)                                                      \
    CLASS(vector2, "VeltoEngine", "Vector2", true)                                                                     \
    CLASS(vector3, "VeltoEngine", "Vector3", true)                                                                     \
    CLASS(vector4, "VeltoEngine", "Vector4", true)                                                                     \
    CLASS(waitForEndOfFrame, "VeltoEngine", "WaitForEndOfFrame", false)                                                \
    CLASS(waitForFixedUpdate, "VeltoEngine", "WaitForFixedUpdate", false)                                              \
    CLASS(waitForSeconds, "VeltoEngine", "WaitForSeconds", false)                                                      \
    CLASS(www, "VeltoEngine", "WWW", true)

struct CoreScriptingClasses
{
#define VELTO_CORE_CLASS_FIELD(field, nameSpace, name, optional) MonoClass* field = nullptr;
#define VELTO_CORE_METHOD_FIELD(field, nameSpace, className, methodName, optional) ScriptingMethodMono field;
    VELTO_CORE_SCRIPTING_CLASSES(VELTO_CORE_CLASS_FIELD, VELTO_CORE_METHOD_FIELD)
#undef VELTO_CORE_CLASS_FIELD
#undef VELTO_CORE_METHOD_FIELD
};

// Built on first use; freed when the common classes are cleared.
const CoreScriptingClasses& GetCoreScriptingClasses();
// The table when it exists, without building it.
const CoreScriptingClasses* GetCoreScriptingClassesIfBuilt();
void InitializeCoreScriptingClasses();
void CleanupCoreScriptingClasses();

// The class or method by names; the required forms log when it is missing.
MonoClass* RequireType(const char* assembly, const char* nameSpace, const char* name);
MonoClass* OptionalType(const char* assembly, const char* nameSpace, const char* name);
ScriptingMethodMono RequireMethod(
    const char* assembly, const char* nameSpace, const char* className, const char* methodName);
ScriptingMethodMono OptionalMethod(
    const char* assembly, const char* nameSpace, const char* className, const char* methodName);
