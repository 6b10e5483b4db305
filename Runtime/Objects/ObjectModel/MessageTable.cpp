#include "Runtime/Objects/ObjectModel/MessageTable.h"

// The message table. Columns: name (also the script method name), options, payload class id,
// managed parameter type name where it differs from the payload class.
// Options: 1 may reach scripts, 2 not numbered, 4 not sent to disabled scripts.
// Payloads: 0 none, a class id for an object, 100000 int, 100001 bool, 100002 float, 100003 managed
// object, 100004 collision, 100005 velocity, 100006 root motion, 100007 2D collision, 100008 mixer
// float change, 100009 mixer bool change, 100010 2D collider update.
// clang-format off
MessageIdentifier kEnterTrigger("OnTriggerEnter", 1, 56, nullptr);
MessageIdentifier kExitTrigger("OnTriggerExit", 1, 56, nullptr);
MessageIdentifier kStayTrigger("OnTriggerStay", 1, 56, nullptr);
MessageIdentifier kEnterContact("OnCollisionEnter", 1, 100004, nullptr);
MessageIdentifier kExitContact("OnCollisionExit", 1, 100004, nullptr);
MessageIdentifier kStayContact("OnCollisionStay", 1, 100004, nullptr);
MessageIdentifier kCollisionEnter2D("OnCollisionEnter2D", 1, 100007, nullptr);
MessageIdentifier kCollisionExit2D("OnCollisionExit2D", 1, 100007, nullptr);
MessageIdentifier kCollisionStay2D("OnCollisionStay2D", 1, 100007, nullptr);
MessageIdentifier kTriggerEnter2D("OnTriggerEnter2D", 1, 53, nullptr);
MessageIdentifier kTriggerExit2D("OnTriggerExit2D", 1, 53, nullptr);
MessageIdentifier kTriggerStay2D("OnTriggerStay2D", 1, 53, nullptr);
MessageIdentifier kJointBreak2D("OnJointBreak2D", 1, 230, nullptr);
MessageIdentifier kJointBreak("OnJointBreak", 1, 100002, nullptr);
MessageIdentifier kTransformChanged("OnTransformChanged", 0, 100000, nullptr);
MessageIdentifier kBeforeTransformParentChanged("OnBeforeTransformParentChanged", 1, 0, nullptr);
MessageIdentifier kTransformParentChanged("OnTransformParentChanged", 1, 0, nullptr);
MessageIdentifier kTransformChildrenChanged("OnTransformChildrenChanged", 1, 0, nullptr);
MessageIdentifier kParticleCollisionEvent("OnParticleCollision", 1, 1, nullptr);
MessageIdentifier kDidModifyValidity("OnDidModifyMeshValidity", 0, 0, nullptr);
MessageIdentifier kDidDeleteMesh("OnDidModifyMeshDelete", 0, 43, nullptr);
MessageIdentifier kDidModifyBounds("OnDidModifyMeshBounds", 0, 0, nullptr);
MessageIdentifier kDidModifyMesh("OnDidModifyMesh", 0, 0, nullptr);
MessageIdentifier kLayerChanged("OnLayersChanged", 0, 0, nullptr);
MessageIdentifier kDestroyedComponentNotification("OnDestroyedComponent", 2, 0, nullptr);
MessageIdentifier kDidAddComponent("OnDidAddComponent", 0, 2, nullptr);
MessageIdentifier kDidRemoveComponent("OnDidRemoveComponent", 0, 2, nullptr);
MessageIdentifier kBecameVisible("OnBecameVisible", 1, 0, nullptr);
MessageIdentifier kBecameInvisible("OnBecameInvisible", 1, 0, nullptr);
MessageIdentifier kOnWillRenderObject("OnWillRenderObject", 5, 0, nullptr);
MessageIdentifier kPreCull("OnPreCull", 5, 0, nullptr);
MessageIdentifier kPostRender("OnPostRender", 5, 0, nullptr);
MessageIdentifier kPreRender("OnPreRender", 5, 0, nullptr);
MessageIdentifier kControllerColliderHit("OnControllerColliderHit", 1, 100003, nullptr);
MessageIdentifier kAnimatorMove("OnAnimatorMove", 5, 0, nullptr);
MessageIdentifier kAnimatorMoveBuiltin("OnAnimatorMoveBuiltin", 0, 100006, nullptr);
MessageIdentifier kAnimatorIK("OnAnimatorIK", 5, 100000, nullptr);
MessageIdentifier kForceRecreateCollider("ForceRecreateCollider", 0, 0, nullptr);
MessageIdentifier kServerInitialized("OnServerInitialized", 1, 100000, "NetworkPlayer");
MessageIdentifier kPlayerConnected("OnPlayerConnected", 1, 100000, "NetworkPlayer");
MessageIdentifier kConnectedToServer("OnConnectedToServer", 1, 0, nullptr);
MessageIdentifier kPlayerDisconnected("OnPlayerDisconnected", 1, 100000, "NetworkPlayer");
MessageIdentifier kDisconnectedFromServer("OnDisconnectedFromServer", 1, 100000, "NetworkDisconnection");
MessageIdentifier kConnectionAttemptFailed("OnFailedToConnect", 1, 100000, "NetworkConnectionError");
MessageIdentifier kMasterServerConnectionAttemptFailed("OnFailedToConnectToMasterServer", 1, 100000, "NetworkConnectionError");
MessageIdentifier kDisconnectedFromMasterServer("OnDisconnectedFromMasterServer", 1, 100000, "NetworkDisconnection");
MessageIdentifier kMasterServerEvent("OnMasterServerEvent", 1, 100000, "MasterServerEvent");
MessageIdentifier kSceneWasLoaded("OnLevelWasLoaded", 1, 100000, nullptr);
MessageIdentifier kPlayerPause("OnApplicationPause", 1, 100001, nullptr);
MessageIdentifier kPlayerFocus("OnApplicationFocus", 1, 100001, nullptr);
MessageIdentifier kPlayerQuit("OnApplicationQuit", 1, 0, nullptr);
MessageIdentifier kTerrainChanged("OnTerrainChanged", 1, 100000, "TerrainChangedFlags");
MessageIdentifier kDidModifyAnimatorController("OnDidModifyAnimatorController", 0, 0, nullptr);
MessageIdentifier kDidModifyMotion("OnDidModifyMotion", 0, 0, nullptr);
MessageIdentifier kDidDeleteMotion("OnDidDeleteMotion", 0, 0, nullptr);
MessageIdentifier kDidVelocityChange("OnDidVelocityChange", 4, 100005, nullptr);
MessageIdentifier kDidModifyAvatar("OnDidModifyAvatar", 0, 0, nullptr);
MessageIdentifier kOnRectTransformRemoved("OnRectTransformRemoved", 1, 0, nullptr);
MessageIdentifier kDidModifyAudioMixer("OnDidModifyAudioMixer", 0, 0, nullptr);
MessageIdentifier kChangeAudioMixerFloat("OnChangeAudioMixerFloat", 0, 100008, nullptr);
MessageIdentifier kChangeAudioMixerMute("OnChangeAudioMixerMute", 0, 100009, nullptr);
MessageIdentifier kChangeAudioMixerSolo("OnChangeAudioMixerSolo", 0, 100009, nullptr);
MessageIdentifier kChangeAudioMixerBypassGroupEffects("OnChangeAudioMixerBypassGroupEffects", 0, 100009, nullptr);
MessageIdentifier kChangeAudioMixerBypassSingleEffect("OnChangeAudioMixerBypassSingleEffect", 0, 100009, nullptr);
MessageIdentifier kOnRectTransformDimensionsChange("OnRectTransformDimensionsChange", 1, 0, nullptr);
MessageIdentifier kMovieEvent("OnMovieEvent", 1, 100000, nullptr);
MessageIdentifier kCanvasGroupChanged("OnCanvasGroupChanged", 1, 0, nullptr);
MessageIdentifier kCanvasHierarchyChanged("OnCanvasHierarchyChanged", 1, 0, nullptr);
MessageIdentifier kDidDeleteBillboard("OnDidDeleteBillboard", 0, 226, nullptr);
MessageIdentifier kDidModifyBillboardBounds("OnDidModifyBillboardBounds", 0, 226, nullptr);
MessageIdentifier kUpdateCollider2D("OnUpdateCollider2D", 0, 100010, nullptr);
// clang-format on

// Registration order is table order.
MessageIdentifier* const kMessageTable[kMessageTableCount] = {
    &kEnterTrigger,
    &kExitTrigger,
    &kStayTrigger,
    &kEnterContact,
    &kExitContact,
    &kStayContact,
    &kCollisionEnter2D,
    &kCollisionExit2D,
    &kCollisionStay2D,
    &kTriggerEnter2D,
    &kTriggerExit2D,
    &kTriggerStay2D,
    &kJointBreak2D,
    &kJointBreak,
    &kTransformChanged,
    &kBeforeTransformParentChanged,
    &kTransformParentChanged,
    &kTransformChildrenChanged,
    &kParticleCollisionEvent,
    &kDidModifyValidity,
    &kDidDeleteMesh,
    &kDidModifyBounds,
    &kDidModifyMesh,
    &kLayerChanged,
    &kDestroyedComponentNotification,
    &kDidAddComponent,
    &kDidRemoveComponent,
    &kBecameVisible,
    &kBecameInvisible,
    &kOnWillRenderObject,
    &kPreCull,
    &kPostRender,
    &kPreRender,
    &kControllerColliderHit,
    &kAnimatorMove,
    &kAnimatorMoveBuiltin,
    &kAnimatorIK,
    &kForceRecreateCollider,
    &kServerInitialized,
    &kPlayerConnected,
    &kConnectedToServer,
    &kPlayerDisconnected,
    &kDisconnectedFromServer,
    &kConnectionAttemptFailed,
    &kMasterServerConnectionAttemptFailed,
    &kDisconnectedFromMasterServer,
    &kMasterServerEvent,
    &kSceneWasLoaded,
    &kPlayerPause,
    &kPlayerFocus,
    &kPlayerQuit,
    &kTerrainChanged,
    &kDidModifyAnimatorController,
    &kDidModifyMotion,
    &kDidDeleteMotion,
    &kDidVelocityChange,
    &kDidModifyAvatar,
    &kOnRectTransformRemoved,
    &kDidModifyAudioMixer,
    &kChangeAudioMixerFloat,
    &kChangeAudioMixerMute,
    &kChangeAudioMixerSolo,
    &kChangeAudioMixerBypassGroupEffects,
    &kChangeAudioMixerBypassSingleEffect,
    &kOnRectTransformDimensionsChange,
    &kMovieEvent,
    &kCanvasGroupChanged,
    &kCanvasHierarchyChanged,
    &kDidDeleteBillboard,
    &kDidModifyBillboardBounds,
    &kUpdateCollider2D,
};
