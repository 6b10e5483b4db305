#include "Runtime/Objects/Managers/ManagerContextSlots.h"

// Slot 18's class is not part of this player, so its class id resolves to -1 and it stays empty.
const char* const kManagerContextSlotClassNames[kManagerCount] = {
    "PlayerSettings", // 0
    "InputManager", // 1
    "TagManager", // 2
    "AudioManager", // 3
    "ScriptMapper", // 4
    "MonoManager", // 5
    "GraphicsSettings", // 6
    "TimeManager", // 7
    "DelayedCallManager", // 8
    "PhysicsManager", // 9
    "BuildSettings", // 10
    "QualitySettings", // 11
    "ResourceManager", // 12
    "NetworkManager", // 13
    "MasterServerInterface", // 14
    "NavMeshAreas", // 15
    "Physics2DSettings", // 16
    "VeltoAdsSettings", // 17
    "ClusterInputManager", // 18
    "RuntimeInitializeOnLoadManager", // 19
    "CloudWebServicesManager", // 20
    "VeltoAnalyticsManager", // 21
    "VeltoConnectSettings", // 22
    "SceneSettings", // 23, level
    "RenderSettings", // 24, level
    "LightmapSettings", // 25, level
    "NavMeshSettings", // 26, level
};
