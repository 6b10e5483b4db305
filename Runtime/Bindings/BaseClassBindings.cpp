// The base group: system and device information, coroutine handles, script assets and the
// profiler, which this player does not have; and, beside the device information, the cursor's
// group; and the bundle manifest's names, dependencies and hashes.
#include "AssetBundleManifestBindings.gen.h"
#include "BaseClassBindings.gen.h"
#include "CursorBindings.gen.h"

#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Camera/Shadows/ShadowQuality.h"
#include "Runtime/Core/Allocator/MemoryManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mono/ScriptableObjectCreation.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/Cursors.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Player/SystemInfo.h"
#include "Runtime/Textures/Texture2D.h"

#include <string>
#include <vector>

namespace
{
MonoString* SystemText(const std::string& text)
{
    return ScriptingStringFromUTF8(text);
}

bool ShadowsPossible()
{
    return GetGraphicsCaps().hasRenderToTexture && GetBuildSettings().hasShadows && CheckPlatformSupportsShadows();
}

const char kNoProfiler[] = "Profiler is not supported in this build";
} // namespace

// ---- SystemInfo: the platform ----

MonoString* SystemInfo_Get_Custom_PropOperatingSystem()
{
    return SystemText(systeminfo::GetOperatingSystem());
}
MonoString* SystemInfo_Get_Custom_PropProcessorType()
{
    return SystemText(systeminfo::GetProcessorType());
}
MonoString* SystemInfo_Get_Custom_PropDeviceUniqueIdentifier()
{
    return SystemText(systeminfo::GetDeviceUniqueIdentifier());
}
MonoString* SystemInfo_Get_Custom_PropDeviceName()
{
    return SystemText(systeminfo::GetDeviceName());
}
MonoString* SystemInfo_Get_Custom_PropDeviceModel()
{
    return SystemText(systeminfo::GetDeviceModel());
}
// A console: device type 1.
int SystemInfo_Get_Custom_PropDeviceType()
{
    return 1;
}

// ---- SystemInfo: the graphics device ----

MonoString* SystemInfo_Get_Custom_PropGraphicsDeviceName()
{
    return SystemText(GetGraphicsCaps().rendererString);
}
MonoString* SystemInfo_Get_Custom_PropGraphicsDeviceVendor()
{
    return SystemText(GetGraphicsCaps().vendorString);
}
int SystemInfo_Get_Custom_PropGraphicsDeviceType()
{
    return IsGfxDevice() ? GetGfxDevice().GetRenderer() : kGfxRendererNull;
}
MonoString* SystemInfo_Get_Custom_PropGraphicsDeviceVersion()
{
    return SystemText(GetGraphicsCaps().fixedVersionString);
}
bool SystemInfo_Get_Custom_PropGraphicsMultiThreaded()
{
    return GetGfxThreadingMode() == kGfxThreadingModeThreaded;
}
bool SystemInfo_Get_Custom_PropSupportsShadows()
{
    return ShadowsPossible();
}
bool SystemInfo_Get_Custom_PropSupportsRawShadowDepthSampling()
{
    return GetGraphicsCaps().hasRawShadowDepthSampling && ShadowsPossible();
}
bool SystemInfo_Get_Custom_PropSupportsRenderToCubemap()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.hasRenderToCubemap;
}
bool SystemInfo_Get_Custom_PropSupportsImageEffects()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.npotRT > 0;
}
bool SystemInfo_Get_Custom_PropSupportsSparseTextures()
{
    return GetGraphicsCaps().hasSparseTextures != 0;
}
int SystemInfo_Get_Custom_PropSupportedRenderTargetCount()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture ? caps.maxMRTs : 0;
}
int SystemInfo_Get_Custom_PropSupportsStencil()
{
    return GetGraphicsCaps().hasStencil ? 1 : 0;
}

bool SystemInfo_CUSTOM_SupportsRenderTextureFormat(int format)
{
    if (format < 0 || format >= kRTFormatCount)
    {
        Scripting::RaiseArgumentException(
            "Failed SupportsRenderTextureFormat; format is not a valid RenderTextureFormat");
        return false;
    }
    const GraphicsCaps& caps = GetGraphicsCaps();
    return caps.hasRenderToTexture && caps.supportsRenderTextureFormat[format];
}

bool SystemInfo_CUSTOM_SupportsTextureFormat(int format)
{
    if (format < 1 || format >= kTexFormatTotalCount)
    {
        Scripting::RaiseArgumentException("Failed SupportsTextureFormat; format is not a valid TextureFormat");
        return false;
    }
    return GetGraphicsCaps().supportsTextureFormat[format];
}

// ---- Coroutine ----

void Coroutine_CUSTOM_ReleaseCoroutine(ScriptingObjectWithIntPtrField<Coroutine> self)
{
    // The finalizer: the handle may be released before its coroutine finished or after.
    Coroutine::CleanupCoroutineGC(self.GetPtr());
}

// ---- ScriptableObject ----

void ScriptableObject_CUSTOM_Internal_CreateScriptableObject(MonoObject* self)
{
    Scripting::CreateEngineScriptableObject(self);
}

// Stored assets are not written by the player: the call only checks the object.
void ScriptableObject_CUSTOM_INTERNAL_CALL_SetDirty(ReadOnlyScriptingObjectOfType<Object> self)
{
    self.GetReference();
}

MonoObject* ScriptableObject_CUSTOM_CreateInstance(const ICallString& className)
{
    return Scripting::CreateScriptableObject(ICallStringToUTF8(className).c_str());
}

MonoObject* ScriptableObject_CUSTOM_CreateInstanceFromType(MonoObject* type)
{
    return Scripting::CreateScriptableObjectWithType(type, true);
}

// ---- Profiler ----

bool Profiler_Get_Custom_PropSupported()
{
    return true;
}
MonoString* Profiler_Get_Custom_PropLogFile()
{
    return nullptr;
}
void Profiler_Set_Custom_PropLogFile(const ICallString&)
{
    ErrorString(kNoProfiler);
}
bool Profiler_Get_Custom_PropEnableBinaryLog()
{
    return false;
}
void Profiler_Set_Custom_PropEnableBinaryLog(bool)
{
    ErrorString(kNoProfiler);
}
bool Profiler_Get_Custom_PropEnabled()
{
    return false;
}
void Profiler_Set_Custom_PropEnabled(bool)
{
    ErrorString(kNoProfiler);
}
void Profiler_CUSTOM_AddFramesFromFile(const ICallString&) { }
void Profiler_CUSTOM_BeginSample(const ICallString&, ReadOnlyScriptingObjectOfType<Object>) { }
void Profiler_CUSTOM_BeginSampleOnly(const ICallString&) { }
void Profiler_CUSTOM_EndSample() { }
int Profiler_Get_Custom_PropMaxNumberOfSamplesPerFrame()
{
    return 0;
}
void Profiler_Set_Custom_PropMaxNumberOfSamplesPerFrame(int) { }
uint32_t Profiler_Get_Custom_PropUsedHeapSize()
{
    return 0;
}
int Profiler_CUSTOM_GetRuntimeMemorySize(ReadOnlyScriptingObjectOfType<Object>)
{
    return 0;
}
uint32_t Profiler_CUSTOM_GetMonoHeapSize()
{
    return 0;
}
uint32_t Profiler_CUSTOM_GetMonoUsedSize()
{
    return 0;
}

// ---- Cursor ----

// A null or destroyed texture sets the default cursor.
void Cursor_CUSTOM_INTERNAL_CALL_SetCursor(
    ReadOnlyScriptingObjectOfType<Texture2D> texture, const Vector2fIcall& hotspot, int cursorMode)
{
    Cursors::SetCursor(texture.GetPtr(), Vector2f(hotspot.x, hotspot.y), static_cast<Cursors::CursorMode>(cursorMode));
}

// Bundle manifest. Names are answered as the manifest stores them; an unknown bundle has no
// dependencies and, with the manifest's warning, the zero hash.
namespace
{
// The names the manifest gives through collect, as a new string array (null when the manifest is
// gone: the reference has raised).
template<class Collect>
MonoArray* ManifestNames(ReadOnlyScriptingObjectOfType<AssetBundleManifest> self, Collect collect)
{
    AssetBundleManifest* manifest = self.GetReference();
    if (manifest == nullptr)
        return nullptr;
    std::vector<VeltoStr> names;
    collect(*manifest, names);
    return StringVectorToScripting(names);
}
} // namespace

MonoArray* AssetBundleManifest_CUSTOM_GetAllAssetBundles(ReadOnlyScriptingObjectOfType<AssetBundleManifest> self)
{
    return ManifestNames(
        self, [](AssetBundleManifest& manifest, std::vector<VeltoStr>& names) { manifest.GetAllAssetBundles(names); });
}

MonoArray* AssetBundleManifest_CUSTOM_GetAllAssetBundlesWithVariant(
    ReadOnlyScriptingObjectOfType<AssetBundleManifest> self)
{
    return ManifestNames(self,
        [](AssetBundleManifest& manifest, std::vector<VeltoStr>& names)
        { manifest.GetAllAssetBundlesWithVariant(names); });
}

MonoArray* AssetBundleManifest_CUSTOM_GetDirectDependencies(
    ReadOnlyScriptingObjectOfType<AssetBundleManifest> self, const ICallString& assetBundleName)
{
    return ManifestNames(self,
        [&](AssetBundleManifest& manifest, std::vector<VeltoStr>& names)
        { manifest.CollectDirectDependencies(ICallStringToUTF8(assetBundleName), names); });
}

MonoArray* AssetBundleManifest_CUSTOM_GetAllDependencies(
    ReadOnlyScriptingObjectOfType<AssetBundleManifest> self, const ICallString& assetBundleName)
{
    return ManifestNames(self,
        [&](AssetBundleManifest& manifest, std::vector<VeltoStr>& names)
        { manifest.CollectAllDependencies(ICallStringToUTF8(assetBundleName), names); });
}
