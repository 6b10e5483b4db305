CLASS = {
    "registrar": "SceneManager",
    "managed": "VeltoEngine.SceneManagement.SceneManager",
    "calls": [
        # Reaches the scene manager only while it exists, answering the neutral value otherwise.
        "public static int sceneCount { get; }",
        # Reaches the build settings only while they exist, answering the neutral value otherwise.
        "public static int sceneCountInBuildSettings { get; }",
        # Reaches the scene manager only while it exists, answering the neutral value otherwise.
        "static void INTERNAL_CALL_GetActiveScene(out Scene value)",
        # Raises for an invalid or unloaded scene.
        "static bool INTERNAL_CALL_SetActiveScene(ref Scene scene)",
        # Reaches the scene manager only while it exists, answering the neutral value otherwise.
        "static void INTERNAL_CALL_GetSceneByPath(string scenePath, out Scene value)",
        # Reaches the scene manager only while it exists, answering the neutral value otherwise.
        "static void INTERNAL_CALL_GetSceneByName(string name, out Scene value)",
        # Raises for an index outside the scenes.
        "static void INTERNAL_CALL_GetSceneAt(int index, out Scene value)",
        # Finds the scene by name or index and starts its load.
        "static AsyncOperation LoadSceneAsyncNameIndexInternal(string sceneName, int sceneBuildIndex, bool isAdditive, bool mustCompleteNextFrame)",
        # Raises for a null or empty name.
        "static void INTERNAL_CALL_CreateScene(string sceneName, out Scene value)",
        # Finds the scene by name or index and unloads it.
        "static bool UnloadSceneNameIndexInternal(string sceneName, int sceneBuildIndex)",
        # Raises for an invalid or unloaded scene before moving the objects.
        "static void INTERNAL_CALL_MergeScenes(ref Scene sourceScene, ref Scene destinationScene)",
        # Raises for an invalid or unloaded scene before the move.
        "static void INTERNAL_CALL_MoveGameObjectToScene(GameObject go, ref Scene scene)",
    ],
}
