#include "Runtime/Player/PlayerSettings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Player/Cursors.h"
#include "Runtime/Serialization/AllowNameConversion.h"

#include <cmath>

namespace
{
LinearColorSpaceSupportQuery s_LinearSupport = nullptr;

// The colour space the whole engine renders in, read through the player settings.
bool QueryValidatedColorSpace(int& colorSpace)
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    if (settings == nullptr)
        return false;
    colorSpace = settings->GetValidatedColorSpace();
    return true;
}

int Clamp(int value, int low, int high)
{
    return value < low ? low : (value > high ? high : value);
}
} // namespace

void SetLinearColorSpaceSupportQuery(LinearColorSpaceSupportQuery query)
{
    s_LinearSupport = query;
}

PlayerSettings::PlayerSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    Reset();
}

PlayerSettings::~PlayerSettings() { }

IMPLEMENT_OBJECT_SERIALIZE(PlayerSettings)

void PlayerSettings::Reset()
{
    Super::Reset();
    AndroidProfiler = false;
    defaultScreenOrientation = 4;
    targetDevice = 2;
    useOnDemandResources = false;
    accelerometerFrequency = 60;
    companyName.clear();
    productName.clear();
    defaultCursor = TextureReference();
    cursorHotspot = StoredVector2();
    m_Reserved10 = false;
    m_VirtualRealitySplashScreen = TextureReference();
    defaultScreenWidth = 1024;
    defaultScreenHeight = 768;
    defaultScreenWidthWeb = 960;
    defaultScreenHeightWeb = 600;
    m_RenderingPath = 1;
    m_MobileRenderingPath = 1;
    m_ActiveColorSpace = 0;
    m_MTRendering = true;
    m_MobileMTRendering = false;
    m_Stereoscopic3D = false;
    iosShowActivityIndicatorOnLoading = -1;
    androidShowActivityIndicatorOnLoading = -1;
    iosAppInBackgroundBehavior = 0;
    displayResolutionDialog = 1;
    iosAllowHTTPDownload = true;
    allowedAutorotateToPortrait = true;
    allowedAutorotateToPortraitUpsideDown = true;
    allowedAutorotateToLandscapeRight = true;
    allowedAutorotateToLandscapeLeft = true;
    useOSAutorotation = true;
    use32BitDisplayBuffer = true;
    disableDepthAndStencilBuffers = false;
    defaultIsFullScreen = true;
    defaultIsNativeResolution = true;
    runInBackground = false;
    captureSingleScreen = false;
    overrideIPodMusic = false;
    prepareIOSForRecording = false;
    submitAnalytics = true;
    usePlayerLog = true;
    bakeCollisionMeshes = false;
    forceSingleInstance = false;
    resizableWindow = false;
    m_Reserved45 = false;
    gpuSkinning = false;
    xboxPIXTextureCapture = false;
    xboxEnableAvatar = false;
    xboxEnableKinect = false;
    xboxEnableKinectAutoTracking = false;
    xboxEnableFitness = false;
    visibleInBackground = false;
    allowFullscreenSwitch = true;
    macFullscreenMode = 2;
    d3d9FullscreenMode = 1;
    d3d11FullscreenMode = 1;
    xboxSpeechDB = 0;
    xboxEnableHeadOrientation = false;
    xboxEnableGuest = false;
    xboxEnablePIXSampling = false;
    n3dsDisableStereoscopicView = false;
    n3dsEnableSharedListOpt = true;
    n3dsEnableVSync = false;
    uiUse16BitDepthBuffer = false;
    ignoreAlphaClear = false;
    xboxOneResolution = 0;
    ps3SplashScreen = TextureReference();
    videoMemoryForVertexBuffers = 0;
    psp2PowerMode = 0;
    psp2AcquireBGM = true;
    wiiUTVResolution = 0;
    wiiUGamePadMSAA = 1;
    wiiUSupportsNunchuk = false;
    wiiUSupportsClassicController = false;
    wiiUSupportsBalanceBoard = false;
    wiiUSupportsMotionPlus = false;
    wiiUSupportsProController = false;
    wiiUAllowScreenCapture = true;
    wiiUControllerCount = 0;
    m_SupportedAspectRatios = SupportedAspectRatios();
    bundleIdentifier = "com.Company.ProductName";
    bundleVersion = "1.0";
    preloadedAssets.clear();
    metroEnableIndependentInputSource = false;
    metroEnableLowLatencyPresentationAPI = false;
    xboxOneDisableKinectGpuReservation = false;
    virtualRealitySupported = false;
    cloudProjectId.clear();
    projectName.clear();
    organizationId.clear();
    cloudEnabled = false;
}

void PlayerSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_RenderingPath = Clamp(m_RenderingPath, 0, 3);
    m_ActiveColorSpace = Clamp(m_ActiveColorSpace, 0, 1);
}

void PlayerSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    // The cursor services exist once the graphics device does.
    if ((mode == kDidLoadFromDisk || mode == kDidLoadThreaded) && Cursors::GetCursorServices() != nullptr)
        InitDefaultCursors();
}

int PlayerSettings::GetValidatedColorSpace() const
{
    const bool linearSupported = s_LinearSupport != nullptr && s_LinearSupport();
    return linearSupported ? m_ActiveColorSpace : kGammaColorSpace;
}

void PlayerSettings::SetSubmitAnalytics(bool submit)
{
    if (submitAnalytics != submit)
        submitAnalytics = submit;
}

bool PlayerSettings::GetAutoRotationAllowed(int orientation) const
{
    switch (orientation)
    {
    case 0:
        return allowedAutorotateToPortrait;
    case 1:
        return allowedAutorotateToPortraitUpsideDown;
    case 2:
        return allowedAutorotateToLandscapeRight;
    case 3:
        return allowedAutorotateToLandscapeLeft;
    default:
        ErrorString("orientation out of range");
        return false;
    }
}

void PlayerSettings::SetAutoRotationAllowed(int orientation, bool allowed)
{
    switch (orientation)
    {
    case 0:
        allowedAutorotateToPortrait = allowed;
        break;
    case 1:
        allowedAutorotateToPortraitUpsideDown = allowed;
        break;
    case 2:
        allowedAutorotateToLandscapeRight = allowed;
        break;
    case 3:
        allowedAutorotateToLandscapeLeft = allowed;
        break;
    default:
        ErrorString("orientation out of range, ignoring");
        break;
    }
    const bool noneAllowed = !allowedAutorotateToPortrait && !allowedAutorotateToPortraitUpsideDown
        && !allowedAutorotateToLandscapeRight && !allowedAutorotateToLandscapeLeft;
    if (defaultScreenOrientation == 4 && noneAllowed)
    {
        ErrorString("all orientations are disabled for auto-rotation. Enabling Portrait");
        allowedAutorotateToPortrait = true;
    }
}

bool PlayerSettings::DoesSupportResolution(int width, int height) const
{
    const SupportedAspectRatios& ratios = m_SupportedAspectRatios;
    if (width == 0 || height == 0)
        return ratios.m_Others;
    struct Ratio
    {
        float value;
        bool supported;
    };
    const Ratio known[] = { { 4.0f / 3.0f, ratios.m_4_3 }, { 5.0f / 4.0f, ratios.m_5_4 },
        { 16.0f / 10.0f, ratios.m_16_10 }, { 16.0f / 9.0f, ratios.m_16_9 } };
    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    bool nearRefused = false;
    for (const Ratio& ratio : known)
    {
        if (std::fabs(aspect - ratio.value) >= 0.05f)
            continue;
        if (ratio.supported)
            return true;
        nearRefused = true;
    }
    return nearRefused ? false : ratios.m_Others;
}

void PlayerSettings::InitDefaultCursors()
{
    Cursors::CursorServices* services = Cursors::GetCursorServices();
    if (services == nullptr)
        return;
    Cursors::InitializeCursors(
        services->ResolveTexture(defaultCursor.m_InstanceID), Vector2f(cursorHotspot.x, cursorHotspot.y));
}

void PlayerSettings::InitializeClass()
{
    RegisterAllowNameConversion(GetClassStringStatic(), "defaultWebScreenWidth", "defaultScreenWidthWeb");
    RegisterAllowNameConversion(GetClassStringStatic(), "defaultWebScreenHeight", "defaultScreenHeightWeb");
    RegisterAllowNameConversion(GetClassStringStatic(), "iPhoneBundleIdentifier", "bundleIdentifier");
    RegisterAllowNameConversion(GetClassStringStatic(), "iPhoneBundleVersion", "bundleVersion");
    RegisterAllowNameConversion(GetClassStringStatic(), "enableHWStatistics", "submitAnalytics");
    SetValidatedColorSpaceQuery(&QueryValidatedColorSpace);
}

void PlayerSettings::PostInitializeClass()
{
    if (PlayerSettings* settings = GetPlayerSettingsPtr())
        settings->InitDefaultCursors();
}

PlayerSettings* GetPlayerSettingsPtr()
{
    Object* manager = GetManagerFromContext(kPlayerSettings);
    return manager != nullptr && manager->IsDerivedFrom(kClassIDPlayerSettings) ? static_cast<PlayerSettings*>(manager)
                                                                                : nullptr;
}

PlayerSettings& GetPlayerSettings()
{
    PlayerSettings* settings = GetPlayerSettingsPtr();
    Assert(settings != nullptr);
    return *settings;
}

IMPLEMENT_OBJECT_CLASS(PlayerSettings)

void RegisterClass_PlayerSettings()
{
    Object::RegisterInitializeClassCallback(kClassIDPlayerSettings, &PlayerSettings::RegisterClass,
        &PlayerSettings::InitializeClass, &PlayerSettings::PostInitializeClass, nullptr);
}
