CLASS = {
    "registrar": "Scene",
    "managed": "VeltoEngine.SceneManagement.Scene",
    "kind": "struct",
    "calls": [
        "static bool IsValidInternal(int sceneHandle)",
        "static string GetPathInternal(int sceneHandle)",
        "static string GetNameInternal(int sceneHandle)",
        "static bool GetIsLoadedInternal(int sceneHandle)",
        "static bool GetIsDirtyInternal(int sceneHandle)",
        "static int GetBuildIndexInternal(int sceneHandle)",
        "static int GetRootCountInternal(int sceneHandle)",
        "static void GetRootGameObjectsInternal(int sceneHandle, object resultRootList)",
    ],
}
