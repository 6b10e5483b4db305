# The humanoid model's catalogue of bones and muscles, registered with the avatar's calls.
CLASS = {
    "registrar": "Avatar",
    "module": True,
    "managed": "VeltoEngine.HumanTrait",
    "wraps": None,
    "header": "Modules/Animation/Avatar/HumanTrait.h",
    "order": 1,
    "includes": ["Modules/Animation/Avatar/HumanTrait.h"],
    "calls": [
        {"call": "public static int MuscleCount { get; }", "get": "HumanTrait::kMuscleCount"},
        # Converts a managed array or list.
        "public static string[] MuscleName { get; }",
        {"call": "public static int BoneCount { get; }", "get": "HumanTrait::kBoneCount"},
        # Converts a managed array or list.
        "public static string[] BoneName { get; }",
        {"call": "public static int MuscleFromBone(int i, int dofIndex)", "forward": "HumanTrait::MuscleFromBone"},
        {"call": "public static int BoneFromMuscle(int i)", "forward": "HumanTrait::BoneFromMuscle"},
        {"call": "public static bool RequiredBone(int i)", "forward": "HumanTrait::RequiredBone"},
        {"call": "public static int RequiredBoneCount { get; }", "get": "HumanTrait::RequiredBoneCount"},
        # Checks its object argument and raises for a null one.
        "internal static bool HasCollider(Avatar avatar, int i)",
        {"call": "public static float GetMuscleDefaultMin(int i)", "forward": "HumanTrait::GetMuscleDefaultMin"},
        {"call": "public static float GetMuscleDefaultMax(int i)", "forward": "HumanTrait::GetMuscleDefaultMax"},
        {"call": "public static int GetParentBone(int i)", "forward": "HumanTrait::GetParent"},
    ],
}
