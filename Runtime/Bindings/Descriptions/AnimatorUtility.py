# Switching an Animator between its full bone hierarchy and the optimised one.
CLASS = {
    "registrar": "AnimatorUtility",
    "module": True,
    "managed": "VeltoEngine.AnimatorUtility",
    "order": 0,
    "calls": [
        "public static void OptimizeTransformHierarchy(GameObject go, string[] exposedTransforms)",
        "public static void DeoptimizeTransformHierarchy(GameObject go)",
    ],
}
