#pragma once

#include "Runtime/Objects/ObjectModel/ClassIDs.h"

// The classes of each stored-object family target, in the order their control byte counts them;
// the targets and the seed generator read the same tables.
namespace StoredObjectFamilies
{
const ClassIDType kTextComponents[] = { kClassIDTextMesh, kClassIDGUIText, kClassIDGUITexture };

const ClassIDType kRendererComponents[] = { kClassIDTrailRenderer, kClassIDBillboardRenderer, kClassIDSpriteRenderer,
    kClassIDSkybox, kClassIDReflectionProbe, kClassIDLightProbeGroup, kClassIDOcclusionArea, kClassIDFlareLayer,
    kClassIDHaloLayer, kClassIDTree };

const ClassIDType kPhysicsShapes[] = { kClassIDMeshCollider, kClassIDCapsuleCollider, kClassIDTerrainCollider,
    kClassIDPhysicMaterial, kClassIDPhysicsMaterial2D, kClassIDBoxCollider };

const ClassIDType kNavigationComponents[] = { kClassIDNavMeshAgent, kClassIDNavMeshObstacle, kClassIDNavMeshAreas,
    kClassIDOffMeshLink, kClassIDNavMeshSettings };

const ClassIDType kAudioFilters[]
    = { kClassIDAudioLowPassFilter, kClassIDAudioHighPassFilter, kClassIDAudioEchoFilter, kClassIDAudioDistortionFilter,
          kClassIDAudioReverbFilter, kClassIDAudioChorusFilter, kClassIDAudioReverbZone, kClassIDSampleClip };

const ClassIDType kGlobalManagers[] = { kClassIDPlayerSettings, kClassIDQualitySettings, kClassIDGraphicsSettings,
    kClassIDInputManager, kClassIDTagManager, kClassIDBuildSettings, kClassIDResourceManager, kClassIDScriptMapper,
    kClassIDRuntimeInitializeOnLoadManager, kClassIDVeltoAdsSettings, kClassIDCloudWebServicesManager,
    kClassIDVeltoConnectSettings };

const ClassIDType kStoredAssets[] = { kClassIDMonoScript, kClassIDPreloadData, kClassIDAssetBundleManifest,
    kClassIDShaderVariantCollection, kClassIDTextAsset, kClassIDSparseTexture };
} // namespace StoredObjectFamilies
