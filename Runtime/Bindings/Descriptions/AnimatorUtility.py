# Switching an Animator between its full bone hierarchy and the optimised one.
CLASS = {
    "registrar": "AnimatorUtility",
    "module": True,
    "managed": "VeltoEngine.AnimatorUtility",
    "order": 0,
    "calls": [
        # Checks its object argument and raises for a null one.
        "public static void OptimizeTransformHierarchy(GameObject go, string[] exposedTransforms)",
        # Checks its object argument and raises for a null one.
        "public static void DeoptimizeTransformHierarchy(GameObject go)",
    ],
}
