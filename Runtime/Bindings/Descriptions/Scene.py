CLASS = {
    "registrar": "Scene",
    "managed": "VeltoEngine.SceneManagement.Scene",
    "kind": "struct",
    "calls": [
        # Finds the scene of the script's handle.
        "static bool IsValidInternal(int sceneHandle)",
        # Returns the text as a new managed string.
        "static string GetPathInternal(int sceneHandle)",
        # Returns the text as a new managed string.
        "static string GetNameInternal(int sceneHandle)",
        # Finds the scene of the script's handle.
        "static bool GetIsLoadedInternal(int sceneHandle)",
        # Fixed on the player: answers false.
        "static bool GetIsDirtyInternal(int sceneHandle)",
        # Finds the scene of the script's handle; none answers -1.
        "static int GetBuildIndexInternal(int sceneHandle)",
        # Finds the scene of the script's handle.
        "static int GetRootCountInternal(int sceneHandle)",
        # Fills the script's list with the scene's root objects.
        "static void GetRootGameObjectsInternal(int sceneHandle, object resultRootList)",
    ],
}
