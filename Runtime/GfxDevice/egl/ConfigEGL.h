#pragma once

#include <EGL/egl.h>

#include <string>
#include <vector>

// The client API a context is asked for.
enum GLApi
{
    kGLApiAny = 0,
    kGLApiES1 = 1,
    kGLApiES2 = 2,
    kGLApiES3 = 3,
    kGLApiES31 = 4,
    kGLApiES31AEP = 5
};

// A requested or an actual frame-buffer configuration. A request is matched against the
// display's configs and, when nothing matches, relaxed step by step until something does.
class ConfigEGL
{
public:
    enum EGLBpp
    {
        kBppAny = 0,
        kBpp16 = 16,
        kBpp24 = 24,
        kBpp32 = 32
    };

    ConfigEGL(EGLDisplay display = EGL_NO_DISPLAY, GLApi api = kGLApiES2);

    // The attribute, or the fallback for an attribute the implementation rejected (remembered
    // for the process, so it is asked only once).
    static int GetConfigAttrib(EGLDisplay display, EGLConfig config, int attribute, int fallback);
    // Forgets the rejected attributes and the ES 3.1 probe (a new display).
    static void ResetProcessState();

    void SetFromEGLConfig(EGLConfig config);
    // 16: 5/6/5/0, 24: 8/8/8/0, 32: 8/8/8/8, 0: colour not constrained; other values change nothing.
    void SetBpp(int bpp);

    bool Match(EGLConfig config) const;
    std::vector<EGLConfig> FindMatches(const EGLConfig* configs, int count) const;
    EGLConfig FindFirstMatch(const EGLConfig* configs, int count) const;
    bool MatchAny(const EGLConfig* configs, int count) const;
    // Among the matches, the smallest stencil, then depth, then sample count; null without matches.
    EGLConfig FindBestMatch(const EGLConfig* configs, int count) const;
    EGLConfig FindFirstMatchingConfig() const;
    EGLConfig FindClosestMatchingConfig() const;
    std::string Describe() const;

    EGLDisplay display;
    GLApi api;
    EGLConfig config;
    int bpp;
    int red, green, blue, alpha;
    int depth;
    int stencil;
    int samples;
    bool nonLinearDepth;
    int coverageSamples;
    bool androidFramebufferTarget;

private:
    std::vector<EGLConfig> FetchConfigs() const;
    ConfigEGL FromConfig(EGLConfig config) const;
};

const char* GetGLApiName(GLApi api);
bool IsGLApiAvailable(EGLDisplay display, GLApi api);
// The API a build listing these graphics renderers (in order) runs with on the display.
GLApi SelectGLESVersion(EGLDisplay display, const std::vector<int>& graphicsAPIs);
