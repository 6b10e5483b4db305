#pragma once

// The one hook table through which optional modules join the frame. Each slot is a plain function
// that its module sets at initialisation and clears at clean-up; the player loop calls a slot at
// its fixed point when it is not null, so an absent module costs one test.
typedef void (*PlayerLoopCallback)();

enum PlayerLoopSlot
{
    kPlayerLoopNavMeshUpdate = 0,
    kPlayerLoopNavMeshLateUpdate = 1,
    kPlayerLoopPhysicsFixedUpdate = 2,
    kPlayerLoopPhysicsUpdate = 3,
    kPlayerLoopPhysicsRefreshWhilePaused = 4,
    kPlayerLoopPhysicsSkinnedClothUpdate = 5,
    kPlayerLoopPhysicsResetInterpolatedTransforms = 6,
    kPlayerLoopPhysics2DUpdate = 7,
    kPlayerLoopPhysics2DFixedUpdate = 8,
    // The animation manager sets both to one function; only the second is called.
    kPlayerLoopAnimationUpdateUnused = 9,
    kPlayerLoopAnimationUpdate = 10,
    kPlayerLoopCanvasEmitWorldGeometry = 11,
    kPlayerLoopCanvasEmitScreenSpaceCameraGeometry = 12,
    kPlayerLoopCanvasRenderOverlays = 13,
    kPlayerLoopCanvasUpdateRectTransforms = 14,
    kPlayerLoopCanvasAlignRectTransformsWithCamera = 15,
    kPlayerLoopCanvasWillRenderCanvases = 16,
    kPlayerLoopFrameStartSecond = 17,
    kPlayerLoopFrameStartFirst = 18,
    kPlayerLoopTextMeshGarbageCollect = 19,
    kPlayerLoopParticleSystemBeginUpdateAll = 20,
    kPlayerLoopParticleSystemEndUpdateAll = 21,
    kPlayerLoopLegacyParticlesUpdate = 22,
    kPlayerLoopDirectorStage2 = 23,
    kPlayerLoopDirectorStage5 = 24,
    kPlayerLoopDirectorStage0 = 25,
    kPlayerLoopDirectorStage3 = 26,
    kPlayerLoopDirectorStage4 = 27,
    kPlayerLoopDirectorStage1 = 28,
    kPlayerLoopDirectorStage6Unused = 29,
    kPlayerLoopDirectorAdvanceTime = 30,
    kPlayerLoopDirectorFixedAdvanceTime = 31,
    kPlayerLoopWindUpdate = 32,
    kPlayerLoopAfterRendererUpdate = 33,
    kPlayerLoopCloudWebServicesUpdate = 34,
    kPlayerLoopUDPTransportUpdate = 35,
    kPlayerLoopVRFixedUpdate = 36,
    kPlayerLoopVRBeginFrame = 37,
    kPlayerLoopVRFrameStart = 38,
    kPlayerLoopVRUpdate = 39,
    kPlayerLoopVREndFrame = 40,
    kPlayerLoopIMGUIRepaint = 41,
    kPlayerLoopIMGUISendQueuedEvents = 42,
    kPlayerLoopSlotCount = 43
};

struct PlayerLoopCallbacks
{
    PlayerLoopCallback slots[kPlayerLoopSlotCount];
};

// Zeroed before any module starts, and lives for the whole process.
extern PlayerLoopCallbacks gPlayerLoopCallbacks;
