#pragma once

#include "Runtime/Objects/ObjectModel/MessageIdentifier.h"

// The engine's messages, in registration order. See MessageTable.cpp for names, options and
// payload types.
extern MessageIdentifier kEnterTrigger;
extern MessageIdentifier kExitTrigger;
extern MessageIdentifier kStayTrigger;
extern MessageIdentifier kEnterContact;
extern MessageIdentifier kExitContact;
extern MessageIdentifier kStayContact;
extern MessageIdentifier kCollisionEnter2D;
extern MessageIdentifier kCollisionExit2D;
extern MessageIdentifier kCollisionStay2D;
extern MessageIdentifier kTriggerEnter2D;
extern MessageIdentifier kTriggerExit2D;
extern MessageIdentifier kTriggerStay2D;
extern MessageIdentifier kJointBreak2D;
extern MessageIdentifier kJointBreak;
extern MessageIdentifier kTransformChanged;
extern MessageIdentifier kBeforeTransformParentChanged;
extern MessageIdentifier kTransformParentChanged;
extern MessageIdentifier kTransformChildrenChanged;
extern MessageIdentifier kParticleCollisionEvent;
extern MessageIdentifier kDidModifyValidity;
extern MessageIdentifier kDidDeleteMesh;
extern MessageIdentifier kDidModifyBounds;
extern MessageIdentifier kDidModifyMesh;
extern MessageIdentifier kLayerChanged;
extern MessageIdentifier kDestroyedComponentNotification;
extern MessageIdentifier kDidAddComponent;
extern MessageIdentifier kDidRemoveComponent;
extern MessageIdentifier kBecameVisible;
extern MessageIdentifier kBecameInvisible;
extern MessageIdentifier kOnWillRenderObject;
extern MessageIdentifier kPreCull;
extern MessageIdentifier kPostRender;
extern MessageIdentifier kPreRender;
extern MessageIdentifier kControllerColliderHit;
extern MessageIdentifier kAnimatorMove;
extern MessageIdentifier kAnimatorMoveBuiltin;
extern MessageIdentifier kAnimatorIK;
extern MessageIdentifier kForceRecreateCollider;
extern MessageIdentifier kServerInitialized;
extern MessageIdentifier kPlayerConnected;
extern MessageIdentifier kConnectedToServer;
extern MessageIdentifier kPlayerDisconnected;
extern MessageIdentifier kDisconnectedFromServer;
extern MessageIdentifier kConnectionAttemptFailed;
extern MessageIdentifier kMasterServerConnectionAttemptFailed;
extern MessageIdentifier kDisconnectedFromMasterServer;
extern MessageIdentifier kMasterServerEvent;
extern MessageIdentifier kSceneWasLoaded;
extern MessageIdentifier kPlayerPause;
extern MessageIdentifier kPlayerFocus;
extern MessageIdentifier kPlayerQuit;
extern MessageIdentifier kTerrainChanged;
extern MessageIdentifier kDidModifyAnimatorController;
extern MessageIdentifier kDidModifyMotion;
extern MessageIdentifier kDidDeleteMotion;
extern MessageIdentifier kDidVelocityChange;
extern MessageIdentifier kDidModifyAvatar;
extern MessageIdentifier kOnRectTransformRemoved;
extern MessageIdentifier kDidModifyAudioMixer;
extern MessageIdentifier kChangeAudioMixerFloat;
extern MessageIdentifier kChangeAudioMixerMute;
extern MessageIdentifier kChangeAudioMixerSolo;
extern MessageIdentifier kChangeAudioMixerBypassGroupEffects;
extern MessageIdentifier kChangeAudioMixerBypassSingleEffect;
extern MessageIdentifier kOnRectTransformDimensionsChange;
extern MessageIdentifier kMovieEvent;
extern MessageIdentifier kCanvasGroupChanged;
extern MessageIdentifier kCanvasHierarchyChanged;
extern MessageIdentifier kDidDeleteBillboard;
extern MessageIdentifier kDidModifyBillboardBounds;
extern MessageIdentifier kUpdateCollider2D;

enum
{
    kMessageTableCount = 71
};
// The records above in registration order.
extern MessageIdentifier* const kMessageTable[kMessageTableCount];
