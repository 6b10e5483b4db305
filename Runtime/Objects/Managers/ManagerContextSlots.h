#pragma once

// The fixed slots of the manager context. Slots 0-22 hold the global managers (and are also
// their object identifiers 1-23 in the global managers file); 23-26 belong to the active scene.
enum ManagerContextSlot
{
    kPlayerSettings = 0,
    kInputManager = 1,
    kTagManager = 2,
    kAudioManager = 3,
    kScriptMapper = 4,
    kMonoManager = 5,
    kGraphicsSettings = 6,
    kTimeManager = 7,
    kDelayedCallManager = 8,
    kPhysicsManager = 9,
    kBuildSettings = 10,
    kQualitySettings = 11,
    kResourceManager = 12,
    kNetworkManager = 13,
    kMasterServerInterface = 14,
    kNavMeshAreas = 15,
    kPhysics2DSettings = 16,
    kVeltoAdsSettings = 17,
    kClusterInputManager = 18,
    kRuntimeInitializeOnLoadManager = 19,
    kCloudWebServicesManager = 20,
    kVeltoAnalyticsManager = 21,
    kVeltoConnectSettings = 22,
    kGlobalManagerCount = 23,
    kSceneSettings = 23,
    kRenderSettings = 24,
    kLightmapSettings = 25,
    kNavMeshSettings = 26,
    kManagerCount = 27
};

// The class name expected in each slot, indexed by slot.
extern const char* const kManagerContextSlotClassNames[kManagerCount];
