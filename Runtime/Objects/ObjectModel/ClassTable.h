#pragma once

// The classes this player knows, one row each: class id, class name, base class id, flags.
// Serialized files name their objects' classes by these ids, so a row never changes once data
// exists. Ids not listed have no class here; no class may use an id of kMaxClassID or above.
//
// ROW is supplied by the reader of the table: ClassIDs.h builds the id enum from it, and
// kClassTableRows below the rows as constant data, read by the registry and by class declarations.
// Rows are in ascending class-id order.
#define VELTO_CLASS_TABLE(ROW)                                                                                         \
    ROW(0, Object, -1, kClassAbstract)                                                                                 \
    ROW(1, GameObject, 18, kClassPlain)                                                                                \
    ROW(2, Component, 18, kClassPlain)                                                                                 \
    ROW(3, LevelGameManager, 9, kClassAbstract)                                                                        \
    ROW(4, Transform, 2, kClassPlain)                                                                                  \
    ROW(5, TimeManager, 6, kClassPlain)                                                                                \
    ROW(6, GlobalGameManager, 9, kClassAbstract)                                                                       \
    ROW(8, Behaviour, 2, kClassAbstract)                                                                               \
    ROW(9, GameManager, 0, kClassAbstract)                                                                             \
    ROW(11, AudioManager, 6, kClassPlain)                                                                              \
    ROW(12, ParticleAnimator, 2, kClassPlain)                                                                          \
    ROW(13, InputManager, 6, kClassPlain)                                                                              \
    ROW(15, EllipsoidParticleEmitter, 88, kClassPlain)                                                                 \
    ROW(18, EditorExtension, 0, kClassPlain)                                                                           \
    ROW(19, Physics2DSettings, 6, kClassPlain)                                                                         \
    ROW(20, Camera, 8, kClassSealed)                                                                                   \
    ROW(21, Material, 130, kClassPlain)                                                                                \
    ROW(23, MeshRenderer, 25, kClassSealed)                                                                            \
    ROW(25, Renderer, 2, kClassAbstract)                                                                               \
    ROW(26, ParticleRenderer, 25, kClassPlain)                                                                         \
    ROW(27, Texture, 130, kClassAbstract)                                                                              \
    ROW(28, Texture2D, 27, kClassPlain)                                                                                \
    ROW(29, SceneSettings, 3, kClassPlain)                                                                             \
    ROW(30, GraphicsSettings, 6, kClassPlain)                                                                          \
    ROW(33, MeshFilter, 2, kClassPlain)                                                                                \
    ROW(41, OcclusionPortal, 2, kClassPlain)                                                                           \
    ROW(43, Mesh, 130, kClassPlain)                                                                                    \
    ROW(45, Skybox, 8, kClassPlain)                                                                                    \
    ROW(47, QualitySettings, 6, kClassPlain)                                                                           \
    ROW(48, Shader, 49, kClassPlain)                                                                                   \
    ROW(49, TextAsset, 130, kClassPlain)                                                                               \
    ROW(50, Rigidbody2D, 2, kClassSealed)                                                                              \
    ROW(53, Collider2D, 8, kClassAbstract)                                                                             \
    ROW(54, Rigidbody, 2, kClassSealed)                                                                                \
    ROW(55, PhysicsManager, 6, kClassPlain)                                                                            \
    ROW(56, Collider, 2, kClassAbstract)                                                                               \
    ROW(57, Joint, 2, kClassAbstract)                                                                                  \
    ROW(58, CircleCollider2D, 53, kClassSealed)                                                                        \
    ROW(59, HingeJoint, 57, kClassSealed)                                                                              \
    ROW(60, PolygonCollider2D, 53, kClassSealed)                                                                       \
    ROW(61, BoxCollider2D, 53, kClassSealed)                                                                           \
    ROW(62, PhysicsMaterial2D, 130, kClassPlain)                                                                       \
    ROW(64, MeshCollider, 56, kClassSealed)                                                                            \
    ROW(65, BoxCollider, 56, kClassSealed)                                                                             \
    ROW(68, EdgeCollider2D, 53, kClassSealed)                                                                          \
    ROW(72, ComputeShader, 130, kClassPlain)                                                                           \
    ROW(74, AnimationClip, 207, kClassPlain)                                                                           \
    ROW(75, ConstantForce, 8, kClassPlain)                                                                             \
    ROW(76, WorldParticleCollider, 2, kClassPlain)                                                                     \
    ROW(78, TagManager, 6, kClassPlain)                                                                                \
    ROW(81, AudioListener, 180, kClassPlain)                                                                           \
    ROW(82, AudioSource, 180, kClassPlain)                                                                             \
    ROW(83, AudioClip, 271, kClassPlain)                                                                               \
    ROW(84, RenderTexture, 27, kClassPlain)                                                                            \
    ROW(87, MeshParticleEmitter, 88, kClassPlain)                                                                      \
    ROW(88, ParticleEmitter, 2, kClassAbstract)                                                                        \
    ROW(89, Cubemap, 28, kClassPlain)                                                                                  \
    ROW(90, Avatar, 130, kClassPlain)                                                                                  \
    ROW(91, AnimatorController, 93, kClassPlain)                                                                       \
    ROW(92, GUILayer, 8, kClassPlain)                                                                                  \
    ROW(93, RuntimeAnimatorController, 130, kClassAbstract)                                                            \
    ROW(94, ScriptMapper, 6, kClassPlain)                                                                              \
    ROW(95, Animator, 320, kClassPlain)                                                                                \
    ROW(96, TrailRenderer, 25, kClassPlain)                                                                            \
    ROW(98, DelayedCallManager, 6, kClassPlain)                                                                        \
    ROW(102, TextMesh, 2, kClassPlain)                                                                                 \
    ROW(104, RenderSettings, 3, kClassPlain)                                                                           \
    ROW(108, Light, 8, kClassSealed)                                                                                   \
    ROW(109, CGProgram, 49, kClassPlain)                                                                               \
    ROW(111, Animation, 8, kClassSealed)                                                                               \
    ROW(114, MonoBehaviour, 8, kClassSealed)                                                                           \
    ROW(115, MonoScript, 49, kClassPlain)                                                                              \
    ROW(116, MonoManager, 6, kClassPlain)                                                                              \
    ROW(117, Texture3D, 27, kClassPlain)                                                                               \
    ROW(119, Projector, 8, kClassPlain)                                                                                \
    ROW(120, LineRenderer, 25, kClassPlain)                                                                            \
    ROW(121, Flare, 130, kClassPlain)                                                                                  \
    ROW(122, Halo, 8, kClassPlain)                                                                                     \
    ROW(123, LensFlare, 8, kClassPlain)                                                                                \
    ROW(124, FlareLayer, 8, kClassPlain)                                                                               \
    ROW(125, HaloLayer, 8, kClassPlain)                                                                                \
    ROW(126, NavMeshAreas, 6, kClassPlain)                                                                             \
    ROW(128, Font, 130, kClassPlain)                                                                                   \
    ROW(129, PlayerSettings, 6, kClassPlain)                                                                           \
    ROW(130, NamedObject, 18, kClassAbstract)                                                                          \
    ROW(131, GUITexture, 133, kClassPlain)                                                                             \
    ROW(132, GUIText, 133, kClassPlain)                                                                                \
    ROW(133, GUIElement, 8, kClassAbstract)                                                                            \
    ROW(134, PhysicMaterial, 130, kClassPlain)                                                                         \
    ROW(135, SphereCollider, 56, kClassSealed)                                                                         \
    ROW(136, CapsuleCollider, 56, kClassSealed)                                                                        \
    ROW(137, SkinnedMeshRenderer, 25, kClassPlain)                                                                     \
    ROW(138, FixedJoint, 57, kClassSealed)                                                                             \
    ROW(141, BuildSettings, 6, kClassPlain)                                                                            \
    ROW(142, AssetBundle, 130, kClassPlain)                                                                            \
    ROW(143, CharacterController, 56, kClassSealed)                                                                    \
    ROW(144, CharacterJoint, 57, kClassSealed)                                                                         \
    ROW(145, SpringJoint, 57, kClassSealed)                                                                            \
    ROW(146, WheelCollider, 56, kClassSealed)                                                                          \
    ROW(147, ResourceManager, 6, kClassPlain)                                                                          \
    ROW(148, NetworkView, 8, kClassPlain)                                                                              \
    ROW(149, NetworkManager, 6, kClassPlain)                                                                           \
    ROW(150, PreloadData, 130, kClassPlain)                                                                            \
    ROW(153, ConfigurableJoint, 57, kClassSealed)                                                                      \
    ROW(154, TerrainCollider, 56, kClassPlain)                                                                         \
    ROW(155, MasterServerInterface, 6, kClassPlain)                                                                    \
    ROW(156, TerrainData, 130, kClassPlain)                                                                            \
    ROW(157, LightmapSettings, 3, kClassPlain)                                                                         \
    ROW(164, AudioReverbFilter, 181, kClassPlain)                                                                      \
    ROW(165, AudioHighPassFilter, 181, kClassPlain)                                                                    \
    ROW(166, AudioChorusFilter, 181, kClassPlain)                                                                      \
    ROW(167, AudioReverbZone, 8, kClassPlain)                                                                          \
    ROW(168, AudioEchoFilter, 181, kClassPlain)                                                                        \
    ROW(169, AudioLowPassFilter, 181, kClassPlain)                                                                     \
    ROW(170, AudioDistortionFilter, 181, kClassPlain)                                                                  \
    ROW(171, SparseTexture, 27, kClassPlain)                                                                           \
    ROW(180, AudioBehaviour, 8, kClassAbstract)                                                                        \
    ROW(181, AudioFilter, 8, kClassAbstract)                                                                           \
    ROW(182, WindZone, 8, kClassPlain)                                                                                 \
    ROW(183, Cloth, 8, kClassSealed)                                                                                   \
    ROW(184, SubstanceArchive, 130, kClassPlain)                                                                       \
    ROW(185, ProceduralMaterial, 21, kClassPlain)                                                                      \
    ROW(186, ProceduralTexture, 27, kClassPlain)                                                                       \
    ROW(191, OffMeshLink, 8, kClassPlain)                                                                              \
    ROW(192, OcclusionArea, 2, kClassPlain)                                                                            \
    ROW(193, Tree, 2, kClassSealed)                                                                                    \
    ROW(195, NavMeshAgent, 8, kClassPlain)                                                                             \
    ROW(196, NavMeshSettings, 3, kClassPlain)                                                                          \
    ROW(198, ParticleSystem, 2, kClassSealed)                                                                          \
    ROW(199, ParticleSystemRenderer, 25, kClassSealed)                                                                 \
    ROW(200, ShaderVariantCollection, 130, kClassPlain)                                                                \
    ROW(205, LODGroup, 2, kClassPlain)                                                                                 \
    ROW(207, Motion, 130, kClassAbstract)                                                                              \
    ROW(208, NavMeshObstacle, 8, kClassPlain)                                                                          \
    ROW(212, SpriteRenderer, 25, kClassSealed)                                                                         \
    ROW(213, Sprite, 130, kClassPlain)                                                                                 \
    ROW(215, ReflectionProbe, 8, kClassSealed)                                                                         \
    ROW(218, Terrain, 8, kClassPlain)                                                                                  \
    ROW(220, LightProbeGroup, 8, kClassPlain)                                                                          \
    ROW(221, AnimatorOverrideController, 93, kClassPlain)                                                              \
    ROW(222, CanvasRenderer, 2, kClassSealed)                                                                          \
    ROW(223, Canvas, 8, kClassSealed)                                                                                  \
    ROW(224, RectTransform, 4, kClassSealed)                                                                           \
    ROW(225, CanvasGroup, 8, kClassSealed)                                                                             \
    ROW(226, BillboardAsset, 130, kClassSealed)                                                                        \
    ROW(227, BillboardRenderer, 25, kClassSealed)                                                                      \
    ROW(228, SpeedTreeWindAsset, 130, kClassPlain)                                                                     \
    ROW(229, AnchoredJoint2D, 230, kClassAbstract)                                                                     \
    ROW(230, Joint2D, 8, kClassAbstract)                                                                               \
    ROW(231, SpringJoint2D, 229, kClassSealed)                                                                         \
    ROW(232, DistanceJoint2D, 229, kClassSealed)                                                                       \
    ROW(233, HingeJoint2D, 229, kClassSealed)                                                                          \
    ROW(234, SliderJoint2D, 229, kClassSealed)                                                                         \
    ROW(235, WheelJoint2D, 229, kClassSealed)                                                                          \
    ROW(237, BaseVideoTexture, 27, kClassAbstract)                                                                     \
    ROW(238, NavMeshData, 130, kClassPlain)                                                                            \
    ROW(240, AudioMixer, 130, kClassPlain)                                                                             \
    ROW(246, PhysicsUpdateBehaviour2D, 8, kClassAbstract)                                                              \
    ROW(247, ConstantForce2D, 246, kClassSealed)                                                                       \
    ROW(248, Effector2D, 8, kClassAbstract)                                                                            \
    ROW(249, AreaEffector2D, 248, kClassSealed)                                                                        \
    ROW(250, PointEffector2D, 248, kClassSealed)                                                                       \
    ROW(251, PlatformEffector2D, 248, kClassSealed)                                                                    \
    ROW(252, SurfaceEffector2D, 248, kClassSealed)                                                                     \
    ROW(253, BuoyancyEffector2D, 248, kClassSealed)                                                                    \
    ROW(254, RelativeJoint2D, 230, kClassSealed)                                                                       \
    ROW(255, FixedJoint2D, 229, kClassSealed)                                                                          \
    ROW(256, FrictionJoint2D, 229, kClassSealed)                                                                       \
    ROW(257, TargetJoint2D, 230, kClassSealed)                                                                         \
    ROW(258, LightProbes, 130, kClassPlain)                                                                            \
    ROW(271, SampleClip, 130, kClassPlain)                                                                             \
    ROW(272, AudioMixerSnapshot, 130, kClassPlain)                                                                     \
    ROW(273, AudioMixerGroup, 130, kClassPlain)                                                                        \
    ROW(290, AssetBundleManifest, 130, kClassPlain)                                                                    \
    ROW(292, VeltoAdsSettings, 6, kClassPlain)                                                                         \
    ROW(300, RuntimeInitializeOnLoadManager, 6, kClassPlain)                                                           \
    ROW(301, CloudWebServicesManager, 6, kClassPlain)                                                                  \
    ROW(303, VeltoAnalyticsManager, 6, kClassPlain)                                                                    \
    ROW(310, VeltoConnectSettings, 6, kClassPlain)                                                                     \
    ROW(320, DirectorPlayer, 8, kClassAbstract)

typedef int ClassIDType;

enum ClassTableFlags
{
    kClassPlain = 0,
    kClassAbstract = 1,
    kClassSealed = 2
};

// What ClassTableRowBaseID answers for an id without a row (Object's base is -1).
inline constexpr ClassIDType kClassTableNoRow = -2;

// One row of the table, as data.
struct ClassTableEntry
{
    ClassIDType classID;
    const char* name;
    ClassIDType baseClassID; // -1 for Object
    int flags; // ClassTableFlags
};

// The rows as constant data, so that class declarations (DeclareObjectClass.h) are checked against
// them while compiling and the registry reads the same rows at run time.
inline constexpr ClassTableEntry kClassTableRows[] = {
#define VELTO_CLASS_TABLE_ENTRY(classID, name, base, flags) { classID, #name, base, flags },
    VELTO_CLASS_TABLE(VELTO_CLASS_TABLE_ENTRY)
#undef VELTO_CLASS_TABLE_ENTRY
};
inline constexpr int kClassTableRowCount = static_cast<int>(sizeof(kClassTableRows) / sizeof(kClassTableRows[0]));

const ClassTableEntry* GetClassTable();
int GetClassTableCount();
// The row of a class id, null when the id names no class of this player.
const ClassTableEntry* FindClassTableEntry(ClassIDType classID);

// The index of a class id's row in kClassTableRows, -1 when the id names no class. The compile-time
// answers below go through indices: some compilers (GCC with the sanitizers) refuse to compare the
// address of a row with null while compiling.
constexpr int FindClassTableRowIndex(ClassIDType classID)
{
    // The rows are sorted by id (ClassTable.cpp checks it).
    int low = 0;
    int high = kClassTableRowCount - 1;
    while (low <= high)
    {
        const int middle = (low + high) / 2;
        if (kClassTableRows[middle].classID == classID)
            return middle;
        if (kClassTableRows[middle].classID < classID)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

// Whether the row of a class id carries a flag; false for an id without a row.
constexpr bool ClassTableRowHasFlag(ClassIDType classID, ClassTableFlags flag)
{
    const int index = FindClassTableRowIndex(classID);
    return index >= 0 && (kClassTableRows[index].flags & flag) != 0;
}

// The base class id of a row; kClassTableNoRow for an id without a row.
constexpr ClassIDType ClassTableRowBaseID(ClassIDType classID)
{
    const int index = FindClassTableRowIndex(classID);
    return index >= 0 ? kClassTableRows[index].baseClassID : kClassTableNoRow;
}
