// One pointer per module interface: null from library load until the owning module publishes its
// implementation, and null again after its clean-up. No lock, no ownership.

#include "Runtime/Core/Interfaces/IAnimation.h"
#include "Runtime/Core/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Core/Interfaces/IApplication.h"
#include "Runtime/Core/Interfaces/IAudio.h"
#include "Runtime/Core/Interfaces/IClusterRenderer.h"
#include "Runtime/Core/Interfaces/IEnlighten.h"
#include "Runtime/Core/Interfaces/IIMGUI.h"
#include "Runtime/Core/Interfaces/INetwork.h"
#include "Runtime/Core/Interfaces/IParticleSystem.h"
#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Runtime/Core/Interfaces/IPhysics2D.h"
#include "Runtime/Core/Interfaces/IRaycast.h"
#include "Runtime/Core/Interfaces/ITerrainManager.h"
#include "Runtime/Core/Interfaces/ITerrainPhysics.h"
#include "Runtime/Core/Interfaces/ITextRendering.h"
#include "Runtime/Core/Interfaces/IUmbra.h"
#include "Runtime/Core/Interfaces/IVRDevice.h"

namespace
{
IAnimation* s_IAnimation = nullptr;
}
IAnimation* GetIAnimation()
{
    return s_IAnimation;
}
void SetIAnimation(IAnimation* value)
{
    s_IAnimation = value;
}

namespace
{
IAnimationStateNetworkProvider* s_IAnimationStateNetworkProvider = nullptr;
}
IAnimationStateNetworkProvider* GetIAnimationStateNetworkProvider()
{
    return s_IAnimationStateNetworkProvider;
}
void SetIAnimationStateNetworkProvider(IAnimationStateNetworkProvider* value)
{
    s_IAnimationStateNetworkProvider = value;
}

namespace
{
IApplication* s_IApplication = nullptr;
}
IApplication* GetIApplication()
{
    return s_IApplication;
}
void SetIApplication(IApplication* value)
{
    s_IApplication = value;
}

namespace
{
IEnlighten* s_IEnlighten = nullptr;
}
IEnlighten* GetIEnlighten()
{
    return s_IEnlighten;
}
void SetIEnlighten(IEnlighten* value)
{
    s_IEnlighten = value;
}

namespace
{
IIMGUI* s_IIMGUI = nullptr;
}
IIMGUI* GetIIMGUI()
{
    return s_IIMGUI;
}
void SetIIMGUI(IIMGUI* value)
{
    s_IIMGUI = value;
}

namespace
{
IPhysics2D* s_IPhysics2D = nullptr;
}
IPhysics2D* GetIPhysics2D()
{
    return s_IPhysics2D;
}
void SetIPhysics2D(IPhysics2D* value)
{
    s_IPhysics2D = value;
}

namespace
{
IPhysics* s_IPhysics = nullptr;
}
IPhysics* GetIPhysics()
{
    return s_IPhysics;
}
void SetIPhysics(IPhysics* value)
{
    s_IPhysics = value;
}

namespace TextRendering
{
namespace
{
ITextRendering* s_ITextRendering = nullptr;
}
ITextRendering* GetITextRendering()
{
    return s_ITextRendering;
}
void SetITextRendering(ITextRendering* value)
{
    s_ITextRendering = value;
}
} // namespace TextRendering

namespace
{
IRaycast* s_IRaycast = nullptr;
}
IRaycast* GetRaycastInterface()
{
    return s_IRaycast;
}
void SetRaycastInterface(IRaycast* value)
{
    s_IRaycast = value;
}

namespace
{
ITerrainManager* s_ITerrainManager = nullptr;
}
ITerrainManager* GetITerrainManager()
{
    return s_ITerrainManager;
}
void SetITerrainManager(ITerrainManager* value)
{
    s_ITerrainManager = value;
}

namespace
{
ITerrainPhysics* s_ITerrainPhysics = nullptr;
}
ITerrainPhysics* GetITerrainPhysics()
{
    return s_ITerrainPhysics;
}
void SetITerrainPhysics(ITerrainPhysics* value)
{
    s_ITerrainPhysics = value;
}

namespace
{
IAudio* s_IAudio = nullptr;
}
IAudio* GetIAudio()
{
    return s_IAudio;
}
void SetIAudio(IAudio* value)
{
    s_IAudio = value;
}

namespace
{
IUmbra* s_IUmbra = nullptr;
}
IUmbra* GetIUmbra()
{
    return s_IUmbra;
}
void SetIUmbra(IUmbra* value)
{
    s_IUmbra = value;
}

namespace
{
IClusterRenderer* s_IClusterRenderer = nullptr;
}
IClusterRenderer* GetIClusterRenderer()
{
    return s_IClusterRenderer;
}
void SetIClusterRenderer(IClusterRenderer* value)
{
    s_IClusterRenderer = value;
}

namespace
{
INetwork* s_INetwork = nullptr;
}
INetwork* GetINetwork()
{
    return s_INetwork;
}
void SetINetwork(INetwork* value)
{
    s_INetwork = value;
}

namespace
{
IParticleSystem* s_IParticleSystem = nullptr;
}
IParticleSystem* GetIParticleSystem()
{
    return s_IParticleSystem;
}
void SetIParticleSystem(IParticleSystem* value)
{
    s_IParticleSystem = value;
}

namespace
{
IVRDevice* s_IVRDevice = nullptr;
}
IVRDevice* GetIVRDevice()
{
    return s_IVRDevice;
}
void SetIVRDevice(IVRDevice* value)
{
    s_IVRDevice = value;
}

namespace
{
int s_RememberedVRPause = 0;
}

int GetVRPlayerPauseState(int requestedPause)
{
    IVRDevice* device = GetIVRDevice();
    if (device == nullptr || !device->GetEnabled() || !device->GetHasLostFocus())
        return requestedPause;
    if (device->GetApplicationHasVRFocus())
    {
        s_RememberedVRPause = 0;
        return 0;
    }
    if (requestedPause != 0)
        s_RememberedVRPause = requestedPause;
    device->VRFocusLoop();
    return s_RememberedVRPause;
}

namespace
{
VRQuitRequestFunction s_VRQuitRequest = nullptr;
}

void SetVRQuitRequestFunction(VRQuitRequestFunction function)
{
    s_VRQuitRequest = function;
}

void VRMainLoopProcess()
{
    IVRDevice* device = GetIVRDevice();
    if (device == nullptr || !device->GetEnabled() || !device->ShouldQuit())
        return;
    if (s_VRQuitRequest != nullptr)
        s_VRQuitRequest();
}
