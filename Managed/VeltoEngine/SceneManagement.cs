using System;
using System.Collections.Generic;

namespace VeltoEngine.SceneManagement
{
    public enum LoadSceneMode { Single = 0, Additive = 1 }

    public partial struct Scene
    {
        public bool IsValid() { return IsValidInternal(m_Handle); }
        public string name { get { return GetNameInternal(m_Handle); } }
        public string path { get { return GetPathInternal(m_Handle); } }
        public int buildIndex { get { return GetBuildIndexInternal(m_Handle); } }
        public bool isLoaded { get { return GetIsLoadedInternal(m_Handle); } }
        public int rootCount { get { return GetRootCountInternal(m_Handle); } }
        public void GetRootGameObjects(List<GameObject> rootGameObjects)
        {
            if (rootGameObjects.Capacity < rootCount)
                rootGameObjects.Capacity = rootCount;
            rootGameObjects.Clear();
            GetRootGameObjectsInternal(m_Handle, rootGameObjects);
        }
        public GameObject[] GetRootGameObjects()
        {
            List<GameObject> roots = new List<GameObject>(rootCount);
            GetRootGameObjects(roots);
            return roots.ToArray();
        }
    }

    public partial class SceneManager
    {
        public static Scene GetActiveScene() { Scene value; INTERNAL_CALL_GetActiveScene(out value); return value; }
        public static bool SetActiveScene(Scene scene) { return INTERNAL_CALL_SetActiveScene(ref scene); }
        public static Scene GetSceneAt(int index) { Scene value; INTERNAL_CALL_GetSceneAt(index, out value); return value; }
        public static Scene GetSceneByName(string name) { Scene value; INTERNAL_CALL_GetSceneByName(name, out value); return value; }
        public static Scene GetSceneByPath(string scenePath) { Scene value; INTERNAL_CALL_GetSceneByPath(scenePath, out value); return value; }
        public static Scene CreateScene(string sceneName) { Scene value; INTERNAL_CALL_CreateScene(sceneName, out value); return value; }
        public static void MergeScenes(Scene sourceScene, Scene destinationScene)
        {
            INTERNAL_CALL_MergeScenes(ref sourceScene, ref destinationScene);
        }
        public static void MoveGameObjectToScene(GameObject go, Scene scene) { INTERNAL_CALL_MoveGameObjectToScene(go, ref scene); }
        // The scene replaces (or joins) the loaded ones at the start of the next frame.
        public static void LoadScene(string sceneName) { LoadScene(sceneName, LoadSceneMode.Single); }
        public static void LoadScene(string sceneName, LoadSceneMode mode)
        {
            LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode.Additive, true);
        }
        public static void LoadScene(int sceneBuildIndex) { LoadScene(sceneBuildIndex, LoadSceneMode.Single); }
        public static void LoadScene(int sceneBuildIndex, LoadSceneMode mode)
        {
            LoadSceneAsyncNameIndexInternal(null, sceneBuildIndex, mode == LoadSceneMode.Additive, true);
        }
        public static AsyncOperation LoadSceneAsync(string sceneName) { return LoadSceneAsync(sceneName, LoadSceneMode.Single); }
        public static AsyncOperation LoadSceneAsync(int sceneBuildIndex) { return LoadSceneAsync(sceneBuildIndex, LoadSceneMode.Single); }
        public static AsyncOperation LoadSceneAsync(string sceneName, LoadSceneMode mode)
        {
            return LoadSceneAsyncNameIndexInternal(sceneName, -1, mode == LoadSceneMode.Additive, false);
        }
        public static AsyncOperation LoadSceneAsync(int sceneBuildIndex, LoadSceneMode mode)
        {
            return LoadSceneAsyncNameIndexInternal(null, sceneBuildIndex, mode == LoadSceneMode.Additive, false);
        }
        public static bool UnloadScene(string sceneName) { return UnloadSceneNameIndexInternal(sceneName, -1); }
    }
}
