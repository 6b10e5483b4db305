#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

class PreloadManagerOperation;
class VRDevice;

// What the stereo device shows while the first scene loads: the player settings' splash image on
// a quad in front of a camera of its own, for a fixed time and then until the scene is ready.
class VRSplashScreen
{
public:
    // Starts the first scene's load: asynchronously, returning the operation with one reference
    // for the caller (null when it could not start), or at once, returning null.
    typedef PreloadManagerOperation* (*SceneLoader)(bool async);
    // Seconds since start-up; the time manager's unless a test sets another (null restores it).
    typedef double (*Clock)();

    VRSplashScreen(VRDevice& device, bool asyncLoad, float duration, const ColorRGBAf& background,
        const Vector3f& position, float scale);
    ~VRSplashScreen();

    // True while the splash runs; the call after the first scene is in reports false.
    bool Update();

    bool IsShowing() const { return m_Showing; }
    const ColorRGBAf& GetBackgroundColor() const { return m_Background; }
    // The splash's game objects (0 once they are gone).
    int GetCameraObjectID() const { return m_CameraObject; }
    int GetRootObjectID() const { return m_RootObject; }
    int GetQuadObjectID() const { return m_QuadObject; }

    static void SetSceneLoader(SceneLoader loader);
    static void SetClock(Clock clock);

    VRSplashScreen(const VRSplashScreen&) = delete;
    VRSplashScreen& operator=(const VRSplashScreen&) = delete;

private:
    void CreateObjects();
    void DestroyObjects();

    VRDevice& m_Device;
    bool m_AsyncLoad;
    float m_Duration;
    ColorRGBAf m_Background;
    bool m_Started = false;
    bool m_Showing = true;
    bool m_Finished = false;
    double m_StartTime = 0.0;
    PreloadManagerOperation* m_Operation = nullptr;
    int m_CameraObject = 0;
    int m_RootObject = 0;
    int m_QuadObject = 0;
    int m_MaterialID = 0;
};
