#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Runtime/Core/Strings/Format.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace
{
enum
{
    kFirstUnsupportedTextureFormat = 22,
    kDefaultRenderTextureFormat = 7,
    kDefaultHDRRenderTextureFormat = 9
};

std::string VersionRequired(const char* required, const char* drivers, const GraphicsCaps& caps)
{
    return FormatString<std::string>("%s is required. Your GPU (%s) or %s drivers only supports OpenGL %i.%i", required,
        caps.rendererString.c_str(), drivers, caps.gles.majorVersion, caps.gles.minorVersion);
}
} // namespace

GraphicsCaps::GraphicsCaps()
{
    // The in-class initialisers zero every field; these are the defaults before a device exists.
    shaderCaps = 20;
    vertexFormatMask = 4;
    videoMemoryMB = 16.0f;
    maxAnisotropy = 1;
    maxTexUnits = 8;
    maxTextureSize = 256;
    maxCubeMapSize = 64;
    maxRenderTextureSize = 128;
    maxMRTs = 1;
    for (int format = 0; format < kFirstUnsupportedTextureFormat; ++format)
        supportsTextureFormat[format] = true;
    supportsRenderTextureFormat[kDefaultRenderTextureFormat] = true;
    supportsRenderTextureFormat[kDefaultHDRRenderTextureFormat] = true;
    hasShadows = true;
    hasRawShadowDepthSampling = true;

    // What the OpenGL ES device presets for itself.
    maxTexImageUnits = 1;
    maxTexCoords = 1;
    useDynamicBufferForImmediate = true;
    usesOpenGLConventions = true;
    legacyFeatureFlag = true;
    supportedShaderChannelMask = (1u << kShaderChannelCount) - 1;
}

void GraphicsCaps::ClearMemory()
{
    for (std::string* text :
        { &rendererString, &vendorString, &driverVersionString, &fixedVersionString, &driverLibraryString })
        std::string().swap(*text);
}

void GraphicsCaps::CleanupGraphicsCapsMemory()
{
    GetGraphicsCaps().ClearMemory();
}

void GraphicsCaps::SharedCapsPostInitialize()
{
    hasDeferredLighting = false;
    hasDeferredShading = false;
}

std::string GraphicsCaps::CheckGPUSupported() const
{
    if (!IsGfxDevice())
        return std::string();
    return CheckGPUSupported(GetGfxDevice().GetRenderer());
}

std::string GraphicsCaps::CheckGPUSupported(GfxDeviceRenderer renderer) const
{
    const int version = 10 * gles.majorVersion + gles.minorVersion;
    if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x)
    {
        switch (glLevel)
        {
        case kGfxLevelES2:
            return version < 20 ? VersionRequired("OpenGL ES 2.0", "OpenGL ES", *this) : std::string();
        case kGfxLevelES3:
            if (version == 0)
                return FormatString<std::string>(
                    "Your GPU (%s) or driver doesn't support OpenGL ES 3", rendererString.c_str());
            return version < 30 ? VersionRequired("OpenGL ES 3.0", "OpenGL ES", *this) : std::string();
        case kGfxLevelES31:
        case kGfxLevelES31AEP:
            return version < 31 ? VersionRequired("OpenGL ES 3.1", "OpenGL ES", *this) : std::string();
        default:
            return std::string();
        }
    }
    // A driver reporting 3.1 passes on purpose: content needing 3.2 runs on it.
    if (renderer == kGfxRendererOpenGLCore)
        return version < 31 ? VersionRequired("OpenGL 3.2", "OpenGL", *this) : std::string();
    return std::string();
}

bool GraphicsCaps::SupportsTextureFormat(int format) const
{
    return format >= 1 && format < kTexFormatTotalCount && supportsTextureFormat[format];
}

bool GraphicsCaps::SupportsRenderTextureFormat(int format) const
{
    return hasRenderToTexture && format >= 0 && format < kRTFormatCount && supportsRenderTextureFormat[format];
}

GraphicsCaps& GetGraphicsCaps()
{
    static GraphicsCaps s_Caps;
    return s_Caps;
}
