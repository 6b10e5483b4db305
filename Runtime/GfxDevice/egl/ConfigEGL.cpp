#include "Runtime/GfxDevice/egl/ConfigEGL.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/egl/EGLErrors.h"
#include "Runtime/GfxDevice/egl/EGLFunctions.h"

#include <cstdio>

#ifndef EGL_DEPTH_ENCODING_NV
#define EGL_DEPTH_ENCODING_NV 0x30E2
#endif
#ifndef EGL_DEPTH_ENCODING_NONLINEAR_NV
#define EGL_DEPTH_ENCODING_NONLINEAR_NV 0x30E3
#endif
#ifndef EGL_COVERAGE_SAMPLES_NV
#define EGL_COVERAGE_SAMPLES_NV 0x30E1
#endif
#ifndef EGL_FRAMEBUFFER_TARGET_ANDROID
#define EGL_FRAMEBUFFER_TARGET_ANDROID 0x3147
#endif

namespace
{
// Process-wide and unguarded: at most 14 rejected attributes, and the one-time ES 3.1 probe.
int s_RejectedAttributes[15] = {};
bool s_ES31Probed = false;
bool s_ES31Supported = false;

bool IsRejected(int attribute)
{
    for (int i = 0; s_RejectedAttributes[i] != 0; ++i)
    {
        if (s_RejectedAttributes[i] == attribute)
            return true;
    }
    return false;
}

void Reject(int attribute)
{
    for (int i = 0; i < 14; ++i)
    {
        if (s_RejectedAttributes[i] == 0)
        {
            s_RejectedAttributes[i] = attribute;
            return;
        }
    }
}

bool ProbeES31(EGLDisplay display, EGLConfig config)
{
    if (s_ES31Probed)
        return s_ES31Supported;
    const EGLFunctions& egl = GetEGLFunctions();
    printf_console("[EGL] Checking ES 3.1 support...\n");
    s_ES31Probed = true;
    const EGLint attributes[] = { EGL_CONTEXT_CLIENT_VERSION, 3, EGL_CONTEXT_MINOR_VERSION_KHR, 1, EGL_NONE };
    EGLContext context = egl.CreateContext(display, config, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT || egl.GetError() != EGL_SUCCESS)
    {
        printf_console("[EGL] ES3.1 not supported\n");
        return false;
    }
    s_ES31Supported = true;
    egl.DestroyContext(display, context);
    printf_console("[EGL] ES 3.1 support detected\n");
    return true;
}

int RenderableBit(GLApi api)
{
    switch (api)
    {
    case kGLApiES1:
        return EGL_OPENGL_ES_BIT;
    case kGLApiES3:
    case kGLApiES31:
    case kGLApiES31AEP:
        return EGL_OPENGL_ES3_BIT_KHR;
    default:
        return EGL_OPENGL_ES2_BIT;
    }
}
} // namespace

ConfigEGL::ConfigEGL(EGLDisplay eglDisplay, GLApi glApi)
    : display(eglDisplay)
    , api(glApi)
    , config(nullptr)
    , bpp(0)
    , red(0)
    , green(0)
    , blue(0)
    , alpha(0)
    , depth(0)
    , stencil(0)
    , samples(0)
    , nonLinearDepth(false)
    , coverageSamples(0)
    , androidFramebufferTarget(false)
{
}

int ConfigEGL::GetConfigAttrib(EGLDisplay eglDisplay, EGLConfig eglConfig, int attribute, int fallback)
{
    if (IsRejected(attribute))
        return fallback;
    const EGLFunctions& egl = GetEGLFunctions();
    EGLint value = 0;
    egl.GetConfigAttrib(eglDisplay, eglConfig, attribute, &value);
    const EGLint error = egl.GetError();
    if (error == EGL_SUCCESS)
        return value;
    if (error == EGL_BAD_ATTRIBUTE)
        Reject(attribute);
    else
        PrintEGLError("eglGetConfigAttrib()", __FILE__, __LINE__, error);
    return fallback;
}

void ConfigEGL::ResetProcessState()
{
    for (int& attribute : s_RejectedAttributes)
        attribute = 0;
    s_ES31Probed = s_ES31Supported = false;
}

void ConfigEGL::SetFromEGLConfig(EGLConfig eglConfig)
{
    config = eglConfig;
    bpp = GetConfigAttrib(display, eglConfig, EGL_BUFFER_SIZE, 0);
    red = GetConfigAttrib(display, eglConfig, EGL_RED_SIZE, 0);
    green = GetConfigAttrib(display, eglConfig, EGL_GREEN_SIZE, 0);
    blue = GetConfigAttrib(display, eglConfig, EGL_BLUE_SIZE, 0);
    alpha = GetConfigAttrib(display, eglConfig, EGL_ALPHA_SIZE, 0);
    depth = GetConfigAttrib(display, eglConfig, EGL_DEPTH_SIZE, 0);
    stencil = GetConfigAttrib(display, eglConfig, EGL_STENCIL_SIZE, 0);
    samples = GetConfigAttrib(display, eglConfig, EGL_SAMPLES, 0);
    nonLinearDepth = GetConfigAttrib(display, eglConfig, EGL_DEPTH_ENCODING_NV, 0) == EGL_DEPTH_ENCODING_NONLINEAR_NV;
    coverageSamples = GetConfigAttrib(display, eglConfig, EGL_COVERAGE_SAMPLES_NV, 0);
    androidFramebufferTarget = GetConfigAttrib(display, eglConfig, EGL_FRAMEBUFFER_TARGET_ANDROID, 0) != 0;
    if (bpp == 32 && alpha == 0)
        bpp = 24;
}

void ConfigEGL::SetBpp(int value)
{
    switch (value)
    {
    case 16:
        red = 5, green = 6, blue = 5, alpha = 0;
        break;
    case 24:
        red = 8, green = 8, blue = 8, alpha = 0;
        break;
    case 32:
        red = 8, green = 8, blue = 8, alpha = 8;
        break;
    case 0:
        red = green = blue = alpha = 0;
        break;
    default:
        return;
    }
    bpp = value;
}

bool ConfigEGL::Match(EGLConfig candidate) const
{
    if (candidate == nullptr || GetConfigAttrib(display, candidate, EGL_NATIVE_VISUAL_TYPE, 0) == 264)
        return false;
    const int renderable = GetConfigAttrib(display, candidate, EGL_RENDERABLE_TYPE, 0);
    switch (api)
    {
    case kGLApiES1:
        if (!(renderable & EGL_OPENGL_ES_BIT))
            return false;
        break;
    case kGLApiES2:
        if (!(renderable & EGL_OPENGL_ES2_BIT))
            return false;
        break;
    case kGLApiES3:
        if (!(renderable & EGL_OPENGL_ES3_BIT_KHR))
            return false;
        break;
    case kGLApiES31:
    case kGLApiES31AEP:
        // The extension pack is not probed by itself: it matches wherever ES 3.1 does.
        if (!(renderable & EGL_OPENGL_ES3_BIT_KHR) || !ProbeES31(display, candidate))
            return false;
        break;
    default:
        break;
    }
    if (GetConfigAttrib(display, candidate, EGL_DEPTH_SIZE, 0) < depth
        || GetConfigAttrib(display, candidate, EGL_STENCIL_SIZE, 0) < stencil)
        return false;
    const int candidateSamples = GetConfigAttrib(display, candidate, EGL_SAMPLES, 0);
    const int candidateCoverage = GetConfigAttrib(display, candidate, EGL_COVERAGE_SAMPLES_NV, 0);
    if (std::max(candidateSamples, candidateCoverage - 1) < samples)
        return false;
    if (nonLinearDepth
        && GetConfigAttrib(display, candidate, EGL_DEPTH_ENCODING_NV, 0) != EGL_DEPTH_ENCODING_NONLINEAR_NV)
        return false;
    if (bpp == 0)
        return true;
    return GetConfigAttrib(display, candidate, EGL_RED_SIZE, 0) == red
        && GetConfigAttrib(display, candidate, EGL_GREEN_SIZE, 0) == green
        && GetConfigAttrib(display, candidate, EGL_BLUE_SIZE, 0) == blue
        && GetConfigAttrib(display, candidate, EGL_ALPHA_SIZE, 0) == alpha;
}

std::vector<EGLConfig> ConfigEGL::FindMatches(const EGLConfig* configs, int count) const
{
    std::vector<EGLConfig> matches;
    for (int i = 0; i < count; ++i)
    {
        if (Match(configs[i]))
            matches.push_back(configs[i]);
    }
    return matches;
}

EGLConfig ConfigEGL::FindFirstMatch(const EGLConfig* configs, int count) const
{
    for (int i = 0; i < count; ++i)
    {
        if (Match(configs[i]))
            return configs[i];
    }
    return nullptr;
}

bool ConfigEGL::MatchAny(const EGLConfig* configs, int count) const
{
    return FindFirstMatch(configs, count) != nullptr;
}

EGLConfig ConfigEGL::FindBestMatch(const EGLConfig* configs, int count) const
{
    EGLConfig best = nullptr;
    int bestStencil = 0, bestDepth = 0, bestSamples = 0;
    for (EGLConfig candidate : FindMatches(configs, count))
    {
        const int candidateStencil = GetConfigAttrib(display, candidate, EGL_STENCIL_SIZE, 0);
        const int candidateDepth = GetConfigAttrib(display, candidate, EGL_DEPTH_SIZE, 0);
        const int candidateSamples = GetConfigAttrib(display, candidate, EGL_SAMPLES, 0);
        const bool better = best == nullptr || candidateStencil < bestStencil
            || (candidateStencil == bestStencil
                && (candidateDepth < bestDepth || (candidateDepth == bestDepth && candidateSamples < bestSamples)));
        if (better)
        {
            best = candidate;
            bestStencil = candidateStencil;
            bestDepth = candidateDepth;
            bestSamples = candidateSamples;
        }
    }
    return best;
}

std::vector<EGLConfig> ConfigEGL::FetchConfigs() const
{
    printf_console("[EGL] Request: %s\n", Describe().c_str());
    const EGLFunctions& egl = GetEGLFunctions();
    const EGLint configAttribs[]
        = { EGL_RENDERABLE_TYPE, RenderableBit(api), EGL_SURFACE_TYPE, EGL_WINDOW_BIT, EGL_NONE };
    EGLint eglConfigCount = 0;
    egl.ChooseConfig(display, configAttribs, nullptr, 0, &eglConfigCount);
    EGL_CHECK_ERROR("eglChooseConfig(m_EGLDisplay, configAttribs, NULL, 0, &eglConfigCount)");
    if (eglConfigCount <= 0)
        return std::vector<EGLConfig>();
    std::vector<EGLConfig> configs(static_cast<size_t>(eglConfigCount));
    egl.ChooseConfig(display, configAttribs, configs.data(), eglConfigCount, &eglConfigCount);
    EGL_CHECK_ERROR("eglChooseConfig(m_EGLDisplay, configAttribs, eglConfigurations, eglConfigCount, &eglConfigCount)");
    configs.resize(static_cast<size_t>(std::max(eglConfigCount, 0)));
    return configs;
}

ConfigEGL ConfigEGL::FromConfig(EGLConfig eglConfig) const
{
    ConfigEGL actual(display, api);
    actual.SetFromEGLConfig(eglConfig);
    return actual;
}

EGLConfig ConfigEGL::FindFirstMatchingConfig() const
{
    const std::vector<EGLConfig> configs = FetchConfigs();
    EGLConfig found = FindFirstMatch(configs.data(), static_cast<int>(configs.size()));
    if (found != nullptr)
        printf_console("[EGL] Found: %s\n", FromConfig(found).Describe().c_str());
    return found;
}

EGLConfig ConfigEGL::FindClosestMatchingConfig() const
{
    const std::vector<EGLConfig> configs = FetchConfigs();
    const EGLConfig* list = configs.data();
    const int count = static_cast<int>(configs.size());
    if (count == 0)
        return nullptr;

    ConfigEGL relaxed(display, api);
    relaxed.SetBpp(bpp);
    int order[3] = { bpp, 0, 0 };
    int steps = 1;
    if (bpp == 24)
        order[1] = 32, order[2] = 16, steps = 3;
    else if (bpp == 32)
        order[1] = 24, order[2] = 16, steps = 3;
    else if (bpp == 16)
        order[1] = 24, order[2] = 32, steps = 3;
    int step = 0;
    while (!relaxed.MatchAny(list, count))
    {
        if (++step >= steps)
            return nullptr;
        relaxed.SetBpp(order[step]);
    }
    for (relaxed.stencil = stencil; relaxed.stencil > 0 && !relaxed.MatchAny(list, count); relaxed.stencil -= 8)
    {
    }
    relaxed.stencil = std::max(relaxed.stencil, 0);
    for (relaxed.depth = depth; relaxed.depth > 0 && !relaxed.MatchAny(list, count); relaxed.depth -= 8)
    {
    }
    relaxed.depth = std::max(relaxed.depth, 0);
    for (relaxed.samples = samples; relaxed.samples > 0 && !relaxed.MatchAny(list, count); relaxed.samples -= 2)
    {
    }
    relaxed.samples = std::max(relaxed.samples, 0);
    if (relaxed.depth > 0)
    {
        relaxed.nonLinearDepth = true;
        if (!relaxed.MatchAny(list, count))
            relaxed.nonLinearDepth = false;
    }
    EGLConfig best = relaxed.FindBestMatch(list, count);
    if (best != nullptr)
        printf_console("[EGL] Found: %s\n", FromConfig(best).Describe().c_str());
    return best;
}

std::string ConfigEGL::Describe() const
{
    char text[160];
    int length = 0;
    if (config != nullptr)
        length += snprintf(
            text + length, sizeof(text) - length, "ID[%d] ", GetConfigAttrib(display, config, EGL_CONFIG_ID, 0));
    length += snprintf(text + length, sizeof(text) - length, "%s", GetGLApiName(api));
    if (alpha != 0)
        length += snprintf(text + length, sizeof(text) - length, " RGBA%d %d%d%d%d", bpp, red, green, blue, alpha);
    else
        length += snprintf(text + length, sizeof(text) - length, " RGB%d %d%d%d", bpp, red, green, blue);
    length += snprintf(text + length, sizeof(text) - length, " %d%s/%d", depth, nonLinearDepth ? "NLZ" : "", stencil);
    if (samples != 0)
        length += snprintf(text + length, sizeof(text) - length, " AAx%d", samples);
    if (coverageSamples != 0)
        length += snprintf(text + length, sizeof(text) - length, " CSAAx%d", coverageSamples);
    if (androidFramebufferTarget)
        snprintf(text + length, sizeof(text) - length, " AFBT");
    return text;
}

const char* GetGLApiName(GLApi api)
{
    switch (api)
    {
    case kGLApiES2:
        return "ES 2.0";
    case kGLApiES3:
        return "ES 3.0";
    case kGLApiES31:
        return "ES 3.1";
    case kGLApiES31AEP:
        return "ES 3.1+AEP";
    default:
        return "ES-Unknown";
    }
}

bool IsGLApiAvailable(EGLDisplay display, GLApi api)
{
    const ConfigEGL request(display, api);
    return request.FindFirstMatchingConfig() != nullptr;
}

GLApi SelectGLESVersion(EGLDisplay display, const std::vector<int>& graphicsAPIs)
{
    std::vector<GLApi> candidates;
    for (int renderer : graphicsAPIs)
    {
        if (renderer == 8)
            candidates.push_back(kGLApiES2);
        else if (renderer == 11)
        {
            candidates.push_back(kGLApiES31AEP);
            candidates.push_back(kGLApiES31);
            candidates.push_back(kGLApiES3);
        }
    }
    if (candidates.size() == 1)
        return candidates[0];
    for (GLApi api : candidates)
    {
        if (IsGLApiAvailable(display, api))
            return api;
    }
    return kGLApiES2;
}
