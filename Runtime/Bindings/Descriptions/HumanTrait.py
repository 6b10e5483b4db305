# The humanoid model's catalogue of bones and muscles, registered with the avatar's calls.
CLASS = {
    "registrar": "Avatar",
    "module": True,
    "managed": "VeltoEngine.HumanTrait",
    "wraps": None,
    "header": "Modules/Animation/Avatar/HumanTrait.h",
    "order": 1,
    "calls": [
        "public static int MuscleCount { get; }",
        "public static string[] MuscleName { get; }",
        "public static int BoneCount { get; }",
        "public static string[] BoneName { get; }",
        "public static int MuscleFromBone(int i, int dofIndex)",
        "public static int BoneFromMuscle(int i)",
        "public static bool RequiredBone(int i)",
        "public static int RequiredBoneCount { get; }",
        "internal static bool HasCollider(Avatar avatar, int i)",
        "public static float GetMuscleDefaultMin(int i)",
        "public static float GetMuscleDefaultMax(int i)",
        "public static int GetParentBone(int i)",
    ],
}
