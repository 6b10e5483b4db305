#include "Runtime/GfxDevice/opengles/CapsGLES.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/CommandLine.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"
#include "Runtime/Player/SystemInfo.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

GraphicsCapsGLES* g_GraphicsCapsGLES = nullptr;

namespace
{
bool IsES2(GfxDeviceLevelGL l)
{
    return l == kGfxLevelES2;
}
bool IsES3(GfxDeviceLevelGL l)
{
    return l >= kGfxLevelES3 && l <= kGfxLevelES31AEP;
}
bool IsES31(GfxDeviceLevelGL l)
{
    return l >= kGfxLevelES31 && l <= kGfxLevelES31AEP;
}
bool IsES(GfxDeviceLevelGL l)
{
    return l >= kGfxLevelES2 && l <= kGfxLevelES31AEP;
}
bool IsGL(GfxDeviceLevelGL l)
{
    return l >= kGfxLevelCore32 && l <= kGfxLevelCore45;
}
bool IsGLAtLeast(GfxDeviceLevelGL l, int minimum)
{
    return IsGL(l) && l >= minimum;
}
const int kGL33 = 7, kGL40 = 8, kGL41 = 9, kGL42 = 10, kGL43 = 11, kGL44 = 12, kGL45 = 13;

// Asks the extensions of a rule; a clamped device answers false without asking.
struct ExtensionRules
{
    const ApiGLES* api;
    bool clamped;

    bool Has(const char* name) const { return api->QueryExtension(name); }
    bool Any(std::initializer_list<const char*> names) const
    {
        for (const char* name : names)
        {
            if (Has(name))
                return true;
        }
        return false;
    }
    bool Unclamped(std::initializer_list<const char*> names) const { return !clamped && Any(names); }
};

// The blank-separated tokens of the version string: at most four, the last one the rest.
void SplitVersion(const std::string& version, std::string tokens[4], int& count)
{
    count = 0;
    size_t position = 0;
    while (count < 4 && position < version.size())
    {
        while (position < version.size() && version[position] == ' ')
            ++position;
        if (position >= version.size())
            break;
        if (count == 3)
        {
            tokens[count++] = version.substr(position);
            break;
        }
        const size_t end = version.find(' ', position);
        tokens[count++] = version.substr(position, end == std::string::npos ? std::string::npos : end - position);
        position = end == std::string::npos ? version.size() : end + 1;
    }
}

void PrintLineByLine(const std::string& text)
{
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            printf_console("%s\n", text.substr(start, end - start).c_str());
        start = end + 1;
    }
}

bool ProgramBinaryCacheRule(const ApiGLES& api, const GraphicsCaps& caps, GfxDeviceLevelGL level, bool clamped)
{
    if (caps.rendererString.find("Immersion") != std::string::npos || caps.gles.isVivante)
        return false;
    if (!IsGLAtLeast(level, kGL41) && !IsES3(level)
        && (clamped
            || (!api.QueryExtension("GL_OES_get_program_binary") && !api.QueryExtension("GL_ARB_get_program_binary"))))
        return false;
    if (api.QueryCap(GL_NUM_PROGRAM_BINARY_FORMATS) == 0)
        return false;
    // The program binary cache itself is initialised by the device's cache layer.
    return true;
}
} // namespace

namespace gles
{
int GetShaderTargetLevel(GfxDeviceLevelGL level)
{
    switch (static_cast<int>(level))
    {
    case kGfxLevelES3:
    case kGfxLevelCore32:
    case 7:
    case 8:
        return 40;
    case 9:
    case 10:
        return 41;
    case kGfxLevelES31:
    case kGfxLevelES31AEP:
    case 11:
    case 12:
    case 13:
        return 50;
    default:
        return 30;
    }
}

int EstimateVideoMemoryMB(int physicalMB)
{
    int power = 1;
    while (power < physicalMB)
        power <<= 1;
    return std::max(std::min(power / 4, power - physicalMB), physicalMB / 16);
}

void InitCaps(ApiGLES* api, GraphicsCaps* caps, GfxDeviceLevelGL& level)
{
    GraphicsCapsGLES& g = caps->gles;
    g_GraphicsCapsGLES = &g;
    const bool clamped = HasARGV("force-clamped");
    g.forceClamped = clamped;
    const ExtensionRules ext = { api, clamped };

    // Level and version.
    if (IsES2(level))
    {
        g.majorVersion = 2;
        g.minorVersion = 0;
    }
    else
    {
        g.majorVersion = api->QueryCap(GL_MAJOR_VERSION);
        g.minorVersion = api->QueryCap(GL_MINOR_VERSION);
    }
    if (level > kGfxLevelCore21)
    {
        int capped = kGL45;
        if (g.majorVersion == 3)
            capped = g.minorVersion > 2 ? kGL33 : kGfxLevelCore32;
        else if (g.majorVersion == 4)
            capped = kGL40 + g.minorVersion;
        level = static_cast<GfxDeviceLevelGL>(std::min(static_cast<int>(level), capped));
    }
    g.featureLevel = level;
    caps->glLevel = level;

    // Driver strings.
    caps->rendererString = api->GetDriverString(gl::kDriverQueryRenderer);
    caps->vendorString = api->GetDriverString(gl::kDriverQueryVendor);
    caps->driverVersionString = api->GetDriverString(gl::kDriverQueryVersion);
    std::string tokens[4];
    int tokenCount = 0;
    SplitVersion(caps->driverVersionString, tokens, tokenCount);
    caps->fixedVersionString
        = (tokenCount > 0 && tokens[0] == "OpenGL") ? caps->driverVersionString : "OpenGL " + caps->driverVersionString;
    caps->driverLibraryString = "n/a";
    if (tokenCount == 4 && tokens[0] == "OpenGL" && tokens[1] == "ES")
        caps->driverLibraryString = tokens[3];
    g.versionFromString = 0;
    if (tokenCount >= 3 && tokens[0] == "OpenGL" && tokens[1] == "ES")
        g.versionFromString = atoi(tokens[2].c_str());
    printf_console("Renderer: %s\n", caps->rendererString.c_str());
    printf_console("Vendor:   %s\n", caps->vendorString.c_str());
    printf_console("Version:  %s\n", caps->driverVersionString.c_str());
    printf_console("GLES:     %d\n", g.versionFromString);
    const std::string extensions = api->GetExtensionString();
    if (extensions.empty())
        printf_console("glGetString(GL_EXTENSIONS) - failure\n");
    else
        PrintLineByLine(extensions);

    caps->vendorID = 0;
    caps->rendererID = 0;
    caps->shaderCaps = GetShaderTargetLevel(level);
    caps->vertexFormatMask = 134;
    caps->videoMemoryMB = static_cast<float>(EstimateVideoMemoryMB(systeminfo::GetPhysicalMemoryMB()));
    caps->usesOpenGLTextureCoords = true;
    caps->maxVSyncCount = 1;

    // Vendors.
    const std::string& renderer = caps->rendererString;
    const std::string& vendor = caps->vendorString;
    auto rendererHas = [&](const char* text) { return renderer.find(text) != std::string::npos; };
    g.isPowerVR = rendererHas("PowerVR");
    g.isMali = rendererHas("Mali");
    g.isAdreno = rendererHas("Adreno");
    g.isTegra = rendererHas("Tegra");
    g.isIntel = rendererHas("Intel");
    g.isAMD = rendererHas("AMD") || rendererHas("ATI");
    g.isVivante = vendor.find("Vivante") != std::string::npos;
    g.isNVIDIA = vendor.find("NVIDIA") != std::string::npos;
    caps->isMobileGPUFamily = g.isPowerVR || g.isAdreno || g.isMali || g.isVivante;
    caps->isPowerVRGPU = g.isPowerVR;
    g.invalidateAttachmentsOnSwitch = g.isAdreno;
    g.tiledClearWorkaround = g.isPowerVR || g.isMali;
    g.useActualBufferTargetForUploads = g.isMali;
    g.hasHighpFloatInFragmentShader = !IsES2(level) || g.isTegra || g.isAdreno;
    g.rebindFramebuffersAfterSamplesQuery = g.majorVersion * 10 + g.minorVersion > 44 && g.isAMD;
    g.noStorageForDXT = g.isVivante;

    const bool gl = IsGL(level);
    const bool es2 = IsES2(level);
    const bool es3 = IsES3(level);
    const bool es31 = IsES31(level);
    const bool es = IsES(level);
    const bool aep = level == kGfxLevelES31AEP;

    // Features (the ones the limits read come first).
    caps->hasComputeShaders = IsGLAtLeast(level, kGL43) || es31
        || (!clamped && ext.Has("GL_ARB_compute_shader") && ext.Has("GL_ARB_shader_image_load_store")
            && ext.Has("GL_ARB_shader_storage_buffer_object"));
    g.hasDrawIndirect = IsGLAtLeast(level, kGL40) || es31 || ext.Unclamped({ "GL_ARB_draw_indirect" });
    g.hasDrawBaseVertex = gl
        || ext.Unclamped({ "GL_EXT_draw_elements_base_vertex", "GL_OES_draw_elements_base_vertex",
            "GL_ARB_draw_elements_base_vertex" });
    g.hasMultiDrawIndirect
        = IsGLAtLeast(level, kGL43) || ext.Unclamped({ "GL_EXT_multi_draw_indirect", "GL_ARB_multi_draw_indirect" });
    caps->hasInstancing
        = gl || es3 || ext.Unclamped({ "GL_NV_draw_instanced", "GL_EXT_draw_instanced", "GL_ARB_draw_instanced" });
    g.hasDirectStateAccess = level == kGL45 || ext.Unclamped({ "GL_ARB_direct_state_access" });
    const bool msaaRenderToTexture
        = ext.Unclamped({ "GL_EXT_multisampled_render_to_texture", "GL_IMG_multisampled_render_to_texture" });
    caps->hasMultiSampleAutoResolve = msaaRenderToTexture;
    caps->hasMultiSample = gl || es3 || msaaRenderToTexture
        || ext.Unclamped({ "GL_ARB_framebuffer_object", "GL_APPLE_framebuffer_multisample" })
        || (!clamped && ext.Has("GL_NV_framebuffer_multisample") && ext.Has("GL_NV_framebuffer_blit"));
    g.hasSRGB = gl || es3 || ext.Unclamped({ "GL_EXT_sRGB", "GL_EXT_texture_sRGB" });
    g.hasTextureSRGBDecode = ext.Unclamped({ "GL_EXT_texture_sRGB_decode" });
    const bool s3tc = ext.Unclamped(
        { "GL_EXT_texture_compression_s3tc", "WEBGL_compressed_texture_s3tc", "WEBKIT_WEBGL_compressed_texture_s3tc" });
    g.hasSRGBS3TC = (gl && s3tc) || ext.Has("GL_NV_sRGB_formats");
    g.hasSRGBPVRTC = es && ext.Has("GL_EXT_pvrtc_sRGB");
    caps->hasMipLevelBias = gl;
    caps->hasMipMaxLevel = es2 ? ext.Has("GL_APPLE_texture_max_level") : true;
    g.hasTextureBaseLevel = !es2;
    const bool textureStorage = IsGLAtLeast(level, kGL42) || es3 || ext.Unclamped({ "GL_ARB_texture_storage" })
        || (ext.Has("GL_EXT_texture_storage")
            && (!es || ext.Has("GL_APPLE_texture_max_level") || g.versionFromString > 2));
    g.hasTextureStorage = textureStorage;
    g.hasES2TextureStorage = es2 && textureStorage;
    g.hasMultisampleTexture = gl || es31 || ext.Unclamped({ "GL_ARB_texture_multisample" });
    caps->has3DTexture = es2 ? ext.Has("GL_OES_texture_3D") : true;
    g.isNotDesktop = !gl;
    g.hasHalfFloatLinearFilter = es2 ? ext.Any({ "GL_OES_texture_half_float_linear", "GL_ARB_texture_float" }) : true;
    g.hasFloatLinearFilter = gl || ext.Any({ "GL_OES_texture_float_linear", "GL_ARB_texture_float" });
    g.isNotES = !es;
    g.hasSeamlessCubemap = gl || HasARGV("force-desktop-glcontext");
    g.hasStencilTexturing = IsGLAtLeast(level, kGL43) || es31 || ext.Unclamped({ "GL_ARB_stencil_texturing" });
    g.hasSamplerObject = IsGLAtLeast(level, kGL33) || es3 || ext.Unclamped({ "GL_ARB_sampler_objects" });
    g.hasInternalformatQuery2 = IsGLAtLeast(level, kGL43) || ext.Unclamped({ "GL_ARB_internalformat_query2" });
    caps->hasStereo = gl && api->QueryCap(GL_STEREO) == 1;
    caps->hasRenderToTexture = caps->hasRenderToCubemap = caps->hasStencil = caps->hasTwoSidedStencil = true;
    caps->hasRenderTo3D = caps->has3DTexture && caps->hasComputeShaders;
    // Mobile GPUs keep the colour of a frame not cleared, so cameras clear it under a skybox too;
    // GL's pixel centres need no half-texel offset, and no deferred path runs on this player.
    caps->needsColorClearUnderSkybox = es;
    caps->hasDeferredDepth = false;
    caps->hasMultiSampledScreenWithRT = gl || es3;
    caps->needsHalfTexelOffset = false;
    caps->hasNativeDepthCubemap = gl || es3 || (es2 && (!g.isAdreno || ext.Has("GL_OES_depth_texture_cube_map")));
    caps->hasNativeDepthTexture = es2 ? ext.Any({ "GL_OES_depth_texture", "GL_GOOGLE_depth_texture",
                                      "WEBGL_depth_texture", "GL_WEBGL_depth_texture", "GL_ARB_depth_texture" })
                                      : true;
    g.hasPackedDepthStencil
        = gl || es3 || (es2 && ext.Any({ "GL_OES_packed_depth_stencil", "GL_EXT_packed_depth_stencil" }));
    caps->hasNativeDepthStencilTexture
        = caps->hasNativeDepthTexture && caps->hasNativeDepthCubemap && g.hasPackedDepthStencil;
    g.hasInvalidateFramebuffer = IsGLAtLeast(level, kGL43) || es3
        || ext.Unclamped({ "GL_ARB_invalidate_subdata", "GL_EXT_discard_framebuffer" });
    g.hasBlitFramebuffer = gl || es3
        || (!clamped
            && ((ext.Has("GL_NV_framebuffer_blit") && ext.Has("GL_NV_read_buffer"))
                || ext.Has("GL_ARB_framebuffer_blit")));
    g.hasReadDrawFramebuffer = g.hasBlitFramebuffer || ext.Has("GL_APPLE_framebuffer_multisample");
    g.hasFramebufferMultisampleBlitScaled = ext.Unclamped({ "GL_EXT_framebuffer_multisample_blit_scaled" });
    g.requireDrawBufferNone = gl && (!ext.Has("GL_ARB_ES2_compatibility") || g.isIntel || g.isAMD);
    g.hasDrawBuffers = es3 || gl
        || (es2
            && (ext.Has("WEBGL_draw_buffers")
                || (ext.Has("GL_NV_draw_buffers") && ext.Has("GL_NV_fbo_color_attachments"))));
    g.hasDepth24 = es2 ? ext.Has("GL_OES_depth24") : true;
    caps->hasMRTMixedBitDepth = !es2;
    caps->isOpenGLES = es;
    caps->isOpenGLES2 = es2;
    caps->isDesktopGL = gl;
    g.hasImplementationColorReadFormat = es || (IsGLAtLeast(level, kGL41) && !g.isIntel)
        || (!IsGLAtLeast(level, kGL41) && !clamped && ext.Has("GL_ARB_ES2_compatibility") && !g.isIntel);
    g.hasFramebufferSRGBEnable = gl || ext.Unclamped({ "GL_EXT_sRGB_write_control", "GL_ARB_framebuffer_sRGB" });
    g.hasClearDepthf = IsGLAtLeast(level, kGL41) || es || ext.Unclamped({ "GL_ARB_ES2_compatibility" });
    caps->hasNativeShadowMap = es2 ? ext.Has("GL_EXT_shadow_samplers") : true;
    caps->hasShadows = caps->hasNativeShadowMap || caps->hasNativeDepthTexture;
    g.hasMapbuffer = gl || ext.Unclamped({ "GL_OES_mapbuffer", "GL_ARB_vertex_buffer_object" });
    g.hasMapbufferRange = gl || es3 || ext.Unclamped({ "GL_EXT_map_buffer_range", "GL_ARB_map_buffer_range" });
    g.useMappedDynamicBuffers = g.hasMapbufferRange;
    g.hasCopyBuffer = gl || es3 || ext.Unclamped({ "GL_ARB_copy_buffer" });
    caps->hasHalfVertexFormat = gl || es3 || ext.Unclamped({ "GL_OES_vertex_half_float" });
    g.hasVertexArrayObject = gl || es31;
    g.hasIndirectParameters = ext.Unclamped({ "GL_ARB_indirect_parameters" });
    g.hasQueryBufferObject
        = IsGLAtLeast(level, kGL44) || ext.Unclamped({ "GL_ARB_query_buffer_object", "GL_AMD_query_buffer_object" });
    g.hasClearBufferObject = IsGLAtLeast(level, kGL44) || ext.Unclamped({ "GL_ARB_clear_buffer_object" });
    g.hasES3Compatibility = gl && ext.Has("GL_ARB_ES3_compatibility");
    g.hasES31Compatibility = gl && ext.Has("GL_ARB_ES3_1_compatibility");
    g.hasShaderTextureLod = es2 ? ext.Has("GL_EXT_shader_texture_lod") : true;
    g.hasFenceSync = gl || es3;
    g.hasProgramPointSizeEnable = gl || es3;
    g.hasGeometryShader = gl
        || ((!clamped || aep)
            && ext.Any({ "GL_ARB_geometry_shader4", "GL_OES_geometry_shader", "GL_EXT_geometry_shader" }));
    g.hasTessellationShader = IsGLAtLeast(level, kGL40)
        || ((!clamped || aep)
            && ext.Any({ "GL_ARB_tessellation_shader", "GL_OES_tessellation_shader", "GL_EXT_tessellation_shader" }));
    g.hasBufferStorage
        = IsGLAtLeast(level, kGL44) || ext.Unclamped({ "GL_ARB_buffer_storage", "GL_EXT_buffer_storage" });
    g.hasUniformBuffer = gl || es3 || ext.Unclamped({ "GL_ARB_uniform_buffer_object" });
    g.useUniformBuffer = g.hasUniformBuffer && !g.isAdreno;
    caps->hasBlendMinMax = es2 ? ext.Has("GL_EXT_blend_minmax") : true;
    caps->hasS3TCCompression = s3tc;
    caps->hasBlendAdvanced
        = (!clamped || aep) && ext.Any({ "GL_KHR_blend_equation_advanced", "GL_NV_blend_equation_advanced" });
    caps->hasBlendAdvancedCoherent
        = ext.Unclamped({ "GL_KHR_blend_equation_advanced_coherent", "GL_NV_blend_equation_advanced_coherent" });
    g.hasPolygonMode = gl;
    caps->hasTimerQuery = IsGLAtLeast(level, kGL33)
        || ext.Unclamped(
            { "GL_ARB_timer_query", "GL_NV_timer_query", "GL_EXT_disjoint_timer_query", "GL_INTEL_timer_query" });
    g.hasDisjointTimerQuery = ext.Unclamped({ "GL_EXT_disjoint_timer_query" });
    g.hasDebugLabel = ext.Has("GL_EXT_debug_label");
    g.hasNVDepthNonlinear = ext.Unclamped({ "GL_NV_depth_nonlinear" });
    g.hasNVCoverageSample = ext.Unclamped({ "GL_NV_coverage_sample" });
    g.hasProgramBinaryCache = ProgramBinaryCacheRule(*api, *caps, level, clamped);
    g.hasProgramBinary = ProgramBinaryCacheRule(*api, *caps, level, clamped)
        && (IsGLAtLeast(level, kGL41) || es3 || ext.Has("GL_ARB_get_program_binary"));
    g.hasDebugKHR = g.hasDebugOutput = g.hasDebugMarker = false;
    caps->hasSRGBReadWrite = caps->requiresSRGBBlitDisable = caps->srgbWriteFollowsTarget = false;
    caps->legacyFeatureFlag = false;
    g.hasExtraESCompatibility = g.noStorageForETC2 = false;
    g.reservedFlags[0] = g.reservedFlags[1] = g.reservedFlags[2] = false;
    caps->hasFullBlendFactors = caps->hasSeparateAlphaBlend = caps->hasBlendSub = true;
    caps->hasRenderTextureMipMaps = caps->hasRawShadowDepthSampling = g.hasRenderToMipLevel = true;

    // Limits.
    caps->maxTexUnits = std::min(api->QueryCap(GL_MAX_COMBINED_TEXTURE_IMAGE_UNITS), 32);
    caps->maxTexImageUnits = caps->maxTexCoords = caps->maxTexUnits;
    g.hasVertexTextures = api->QueryCap(GL_MAX_VERTEX_TEXTURE_IMAGE_UNITS) > 0;
    caps->maxTextureSize = api->QueryCap(GL_MAX_TEXTURE_SIZE);
    caps->maxCubeMapSize = api->QueryCap(GL_MAX_CUBE_MAP_TEXTURE_SIZE);
    caps->maxRenderbufferSize = api->QueryCap(GL_MAX_RENDERBUFFER_SIZE);
    // A render texture is a texture and a renderbuffer at once, so the smaller limit holds.
    caps->maxRenderTextureSize = std::min(caps->maxTextureSize, caps->maxRenderbufferSize);
    caps->maxAnisotropy = 1;
    if (!clamped && ext.Any({ "GL_EXT_texture_filter_anisotropic", "WEBKIT_EXT_texture_filter_anisotropic" }))
        caps->maxAnisotropy = api->QueryCap(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT);
    caps->hasAnisoFilter = caps->maxAnisotropy > 1;
    caps->maxMRTs = g.hasDrawBuffers ? std::max(1, std::min(api->QueryCap(GL_MAX_COLOR_ATTACHMENTS), 8)) : 1;
    g.maxAASamples = 1;
    if (caps->hasMultiSample || caps->hasMultiSampleAutoResolve)
    {
        const int samples
            = api->QueryCap(ext.Has("GL_IMG_multisampled_render_to_texture") ? GL_MAX_SAMPLES_IMG : GL_MAX_SAMPLES);
        if (samples == 0)
            caps->hasMultiSample = caps->hasMultiSampleAutoResolve = false;
        g.maxAASamples = samples == 0 ? 1 : samples;
    }
    g.maxVertexAttributes = std::min(api->QueryCap(GL_MAX_VERTEX_ATTRIBS), 11);
    if (g.hasUniformBuffer)
    {
        g.maxUniformBufferBindings = std::min(api->QueryCap(GL_MAX_UNIFORM_BUFFER_BINDINGS), 64);
        g.maxUniformBlockSize = api->QueryCap(GL_MAX_UNIFORM_BLOCK_SIZE);
    }
    if (es2 || level == kGfxLevelCore21)
        g.maxTransformFeedbackBufferBindings = 0;
    else if (IsGLAtLeast(level, kGL40))
        g.maxTransformFeedbackBufferBindings = std::min(api->QueryCap(0x8E70), 4);
    else
        g.maxTransformFeedbackBufferBindings = 1;
    caps->hasTransformFeedback = g.maxTransformFeedbackBufferBindings > 0;
    if (caps->hasComputeShaders)
    {
        g.maxShaderStorageBufferBindings = std::min(api->QueryCap(GL_MAX_SHADER_STORAGE_BUFFER_BINDINGS), 24);
        g.maxAtomicCounterBufferBindings = std::min(api->QueryCap(GL_MAX_ATOMIC_COUNTER_BUFFER_BINDINGS), 8);
    }
    g.maxVertexUniforms
        = es2 ? api->QueryCap(GL_MAX_VERTEX_UNIFORM_VECTORS) * 4 : api->QueryCap(GL_MAX_VERTEX_UNIFORM_COMPONENTS);
    g.bufferUploadTarget = g.hasCopyBuffer ? gl::kCopyWriteBuffer : gl::kArrayBuffer;
    g.framebufferTarget = g.hasReadDrawFramebuffer && g.isVivante ? GL_DRAW_FRAMEBUFFER : GL_FRAMEBUFFER;
    caps->npot = (gl || es3 || ext.Unclamped({ "GL_OES_texture_npot", "GL_ARB_texture_non_power_of_two" })) ? 2 : 1;
    caps->npotRT = caps->npot;
    caps->hasSparseTextures = ext.Unclamped({ "GL_ARB_sparse_texture", "GL_EXT_sparse_texture" }) ? 1 : 0;
    if (IsGLAtLeast(level, kGL33) || es3)
        g.textureSwizzleSupport = 2;
    else if (level == kGfxLevelCore32)
        g.textureSwizzleSupport = 1;
    else if (clamped)
        g.textureSwizzleSupport = 0;
    else if (ext.Any({ "GL_ARB_texture_swizzle", "GL_EXT_texture_swizzle" }))
        g.textureSwizzleSupport = 2;
    else if (ext.Any({ "GL_APPLE_texture_format_BGRA8888", "GL_EXT_texture_format_BGRA8888",
                 "GL_IMG_texture_format_BGRA8888" }))
        g.textureSwizzleSupport = 1;
    else
        g.textureSwizzleSupport = 0;
    g.framebufferColorFormat = 0;
    if (!gl)
    {
        const ApiGLES::FramebufferInfo info = api->GetFramebufferInfo();
        if (info.redBits == 5 && info.greenBits == 6 && info.blueBits == 5)
            g.framebufferColorFormat = 4;
    }

    // Texture formats.
    bool* tex = caps->supportsTextureFormat;
    const bool halfTextures = gl || es3 || ext.Unclamped({ "GL_OES_texture_half_float", "GL_ARB_texture_float" });
    const bool floatTextures = gl || es3 || ext.Unclamped({ "GL_OES_texture_float", "GL_ARB_texture_float" });
    const bool rgTextures = gl || es3 || ext.Unclamped({ "GL_EXT_texture_rg", "GL_ARB_texture_rg" });
    tex[2] = tex[5] = tex[6] = false;
    tex[7] = true;
    tex[8] = gl;
    tex[9] = (!es || ext.Has("GL_EXT_texture_norm16")) && g.textureSwizzleSupport == 2;
    tex[10] = s3tc || ext.Unclamped({ "GL_EXT_texture_compression_dxt1", "GL_ANGLE_texture_compression_dxt1" });
    tex[11] = s3tc || ext.Unclamped({ "GL_CHROMIUM_texture_compression_dxt3", "GL_ANGLE_texture_compression_dxt3" });
    tex[12] = s3tc || ext.Unclamped({ "GL_CHROMIUM_texture_compression_dxt5", "GL_ANGLE_texture_compression_dxt5" });
    tex[14] = g.textureSwizzleSupport != 0;
    tex[15] = tex[16] = halfTextures && rgTextures;
    tex[17] = halfTextures;
    tex[18] = tex[19] = floatTextures && rgTextures;
    tex[20] = floatTextures;
    const bool pvrtc = ext.Unclamped({ "GL_IMG_texture_compression_pvrtc", "WEBGL_compressed_texture_pvrtc" });
    for (int format = 30; format <= 33; ++format)
        tex[format] = pvrtc;
    const bool etc2 = !g.isAMD
        && (IsGLAtLeast(level, kGL43) || es3
            || ext.Unclamped({ "GL_ARB_ES3_compatibility", "WEBGL_compressed_texture_es3" }));
    tex[34] = etc2 || ext.Unclamped({ "GL_OES_compressed_ETC1_RGB8_texture", "WEBGL_compressed_texture_etc1" });
    tex[35] = tex[36] = ext.Unclamped(
        { "GL_AMD_compressed_ATC_texture", "GL_ATI_texture_compression_atitc", "WEBGL_compressed_texture_atc" });
    for (int format = 41; format <= 47; ++format)
        tex[format] = etc2;
    const bool astc
        = (!clamped || aep) && ext.Any({ "GL_KHR_texture_compression_astc_ldr", "WEBGL_compressed_texture_astc_ldr" });
    for (int format = 48; format <= 59; ++format)
        tex[format] = astc;

    bool* randomWrite = caps->supportsRandomWriteFormat;
    memset(randomWrite, 0, sizeof(caps->supportsRandomWriteFormat));
    if (caps->hasComputeShaders)
    {
        for (int format : { 0, 2, 11, 14, 17, 19 })
            randomWrite[format] = true;
        if (gl)
        {
            for (int format : { 8, 12, 13, 15, 16, 18 })
                randomWrite[format] = true;
        }
    }

    g.shaderRendererNameCount = 0;
    const char* rendererName = gl ? "glcore " : (es2 ? "gles " : (es3 ? "gles3 " : nullptr));
    if (rendererName != nullptr)
        g.shaderRendererNames[g.shaderRendererNameCount++] = rendererName;

    // A capability is only as good as its entry points: an empty slot must never be called.
    if (api->glDispatchCompute == nullptr || api->glMemoryBarrier == nullptr)
    {
        caps->hasComputeShaders = false;
        caps->hasRenderTo3D = false;
        memset(randomWrite, 0, sizeof(caps->supportsRandomWriteFormat));
    }
    if (api->glDrawArraysIndirect == nullptr)
        g.hasDrawIndirect = false;
    if (api->glClearBufferData == nullptr || api->glClearBufferSubData == nullptr)
        g.hasClearBufferObject = false;
    if (api->glPolygonMode == nullptr)
        g.hasPolygonMode = false;
    if (!g.hasClearDepthf && api->glClearDepth == nullptr)
        g.hasClearDepthf = api->glClearDepthf != nullptr;
    if (api->glDrawElementsBaseVertex == nullptr || api->glDrawElementsInstancedBaseVertex == nullptr)
        g.hasDrawBaseVertex = false;
    if (api->glDrawArraysInstanced == nullptr || api->glDrawElementsInstanced == nullptr)
        caps->hasInstancing = false;
    if (api->glMapBufferRange == nullptr || api->glFlushMappedBufferRange == nullptr || api->glUnmapBuffer == nullptr)
        g.hasMapbufferRange = g.useMappedDynamicBuffers = false;
    if (api->glCopyBufferSubData == nullptr)
    {
        g.hasCopyBuffer = false;
        g.bufferUploadTarget = gl::kArrayBuffer;
    }
    if (api->glBindBufferBase == nullptr)
    {
        g.hasUniformBuffer = g.useUniformBuffer = false;
        caps->hasTransformFeedback = false;
        g.maxTransformFeedbackBufferBindings = 0;
    }
    if (api->glGenSamplers == nullptr || api->glBindSampler == nullptr)
        g.hasSamplerObject = false;
    if (api->glFenceSync == nullptr || api->glClientWaitSync == nullptr || api->glDeleteSync == nullptr)
        g.hasFenceSync = false;
    if (api->glBindVertexArray == nullptr || api->glGenVertexArrays == nullptr)
        g.hasVertexArrayObject = false;
    if (api->glTexStorage2D == nullptr)
        g.hasTextureStorage = g.hasES2TextureStorage = false;
    if (api->glPatchParameteri == nullptr)
        g.hasTessellationShader = false;
    if (api->glBlendBarrier == nullptr && caps->hasBlendAdvanced && !caps->hasBlendAdvancedCoherent)
        caps->hasBlendAdvanced = false;
    if (api->glBlitFramebuffer == nullptr)
        g.hasBlitFramebuffer = false;
    if ((g.hasDebugKHR ? api->glObjectLabel : api->glLabelObjectEXT) == nullptr)
        g.hasDebugLabel = false;
    if (api->glTexPageCommitment == nullptr || api->glGetInternalformativ == nullptr || api->glTexStorage2D == nullptr)
        caps->hasSparseTextures = 0;
    if (api->glDrawBuffers == nullptr)
    {
        g.hasDrawBuffers = false;
        caps->maxMRTs = 1;
    }
}

void InitRenderTextureFormatSupport(ApiGLES* api, GraphicsCaps* caps)
{
    const GfxDeviceLevelGL level = caps->gles.featureLevel;
    const ExtensionRules ext = { api, caps->gles.forceClamped };
    const bool gl = IsGL(level);
    const bool es3 = IsES3(level);
    const bool rgTextures = gl || es3 || ext.Unclamped({ "GL_EXT_texture_rg", "GL_ARB_texture_rg" });
    const bool floatTargets = gl || es3
        || ext.Unclamped({ "GL_EXT_color_buffer_float", "GL_ARB_texture_float", "WEBGL_color_buffer_float" });
    const bool halfTargets = gl || es3 || ext.Unclamped({ "GL_EXT_color_buffer_half_float", "GL_ARB_texture_float" });

    auto test = [api](RenderTextureFormat format)
    {
        const gl::TexFormat texFormat = api->translate->GetFormatForRenderTexture(format, kTexColorSpaceLinear);
        if (texFormat == gl::kTexFormatInvalid)
            return false;
        unsigned texture = api->CreateTexture(kTexDim2D, texFormat, 1, 1, 16, 16, 1);
        unsigned framebuffer = api->CreateFramebuffer();
        api->BindFramebuffer(gl::kDrawFramebuffer, framebuffer);
        api->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        const bool complete = api->CheckFramebuffer(framebuffer, false);
        api->BindFramebuffer(gl::kDrawFramebuffer, 0);
        api->BindTexture(0, kTexDim2D);
        api->DeleteTexture(texture);
        api->DeleteFramebuffer(framebuffer, 0);
        return complete;
    };

    bool* rt = caps->supportsRenderTextureFormat;
    rt[0] = true;
    rt[1] = caps->hasNativeDepthTexture;
    rt[3] = caps->hasNativeShadowMap;
    rt[16] = rgTextures;
    rt[10] = false;
    for (int format : { 4, 5, 6 })
        rt[format] = test(format);
    rt[14] = rgTextures && floatTargets && test(14);
    rt[12] = rgTextures && floatTargets && test(12);
    rt[11] = floatTargets && test(11);
    rt[15] = rgTextures && halfTargets && test(15);
    rt[13] = rgTextures && halfTargets && test(13);
    rt[2] = halfTargets && test(2);
    rt[8] = (level != kGfxLevelES2 || ext.Has("GL_EXT_texture_type_2_10_10_10_REV")) && test(8);
    for (int format : { 17, 18, 19 })
        rt[format] = level != kGfxLevelES2 && test(format);
}
} // namespace gles

const char* GetGfxDeviceLevelName(GfxDeviceLevelGL level)
{
    static const char* const kNames[] = { " <OpenGL>", " <OpenGL ES 2.0>", " <OpenGL ES 3.0>", " <OpenGL ES 3.1>",
        " <OpenGL ES 3.1 AEP>", " <OpenGL 2.1 (deprecated)>", " <OpenGL 3.2>", " <OpenGL 3.3>", " <OpenGL 4.0>",
        " <OpenGL 4.1>", " <OpenGL 4.2>", " <OpenGL 4.3>", " <OpenGL 4.4>", " <OpenGL 4.5>" };
    static const char* const kClampedNames[] = { " <OpenGL>", " <OpenGL ES 2.0 (no extensions)>",
        " <OpenGL ES 3.0 (no extensions)>", " <OpenGL ES 3.1 (no extensions)>", " <OpenGL ES 3.1 AEP (no extensions)>",
        " <OpenGL 2.1 (deprecated)>", " <OpenGL 3.2 (no extensions)>", " <OpenGL 3.3 (no extensions)>",
        " <OpenGL 4.0 (no extensions)>", " <OpenGL 4.1 (no extensions)>", " <OpenGL 4.2 (no extensions)>",
        " <OpenGL 4.3 (no extensions)>", " <OpenGL 4.4 (no extensions)>", " <OpenGL 4.5 (no extensions)>" };
    if (level < 0 || level > kGfxLevelCore45)
        return kNames[0];
    return HasARGV("force-clamped") ? kClampedNames[level] : kNames[level];
}

const char* GetGfxDeviceLevelNames()
{
    return GetGfxDeviceLevelName(GetGraphicsCaps().glLevel);
}
