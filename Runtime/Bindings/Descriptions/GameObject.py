CLASS = {
    "registrar": "VeltoEngineGameObject",
    "managed": "VeltoEngine.GameObject",
    "wraps": "Velto::GameObject",
    "header": "Runtime/Objects/SceneGraph/GameObject.h",
    "includes": ["Runtime/Objects/SceneGraph/PrimitiveCreation.h"],
    "calls": [
        {"call": "public static GameObject CreatePrimitive(PrimitiveType type)", "forward": "CreatePrimitive"},
        # Searches the object's components for one of the type.
        "public Component GetComponent(Type type)",
        # Clears the script's result slot before the exception for a gone object arrives.
        "void GetComponentFastPath(Type type, IntPtr oneFurtherThanResultValue)",
        # Finds a component by its class name.
        "Component GetComponentByName(string type)",
        # Searches the object and its children for a component of the type.
        "public Component GetComponentInChildren(Type type, bool includeInactive)",
        # Searches the object and its parents for a component of the type.
        "public Component GetComponentInParent(Type type)",
        # Collects the components of the type into an array or the script's list.
        "object GetComponentsInternal(Type type, bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive, bool reverse, object resultList)",
        # Adds a component named by its managed class name and returns its managed object.
        "Component AddComponentInternal(string className)",
        # Hands back the managed object of the object's transform.
        "public Transform transform { get; }",
        {"call": "public int layer { get; set; }", "get": "GetLayer", "set": "SetLayer"},
        {"call": "public bool active { get; set; }", "set": "SetSelfActive", "get": "IsActive"},
        {"call": "public void SetActive(bool value)", "forward": "SetSelfActive"},
        {"call": "public bool activeSelf { get; }", "get": "IsSelfActive"},
        {"call": "public bool activeInHierarchy { get; }", "get": "IsActive"},
        {"call": "public void SetActiveRecursively(bool state)", "forward": "SetActiveRecursivelyDeprecated"},
        # Nothing is batched statically here: reads false and keeps no write.
        "public bool isStatic { get; set; }",
        # Nothing is batched statically here: reads false.
        "bool isStaticBatchable { get; }",
        # Turns the tag number to and from its name.
        "public string tag { get; set; }",
        # Compares the object's tag with the one named.
        "public bool CompareTag(string tag)",
        # Raises for an unknown tag.
        "public static GameObject FindGameObjectWithTag(string tag)",
        # Raises for an unknown tag, then collects the objects into a managed array.
        "public static GameObject[] FindGameObjectsWithTag(string tag)",
        # Calls the named method on the scripts of the object and its parents.
        "public void SendMessageUpwards(string methodName, object value = null, SendMessageOptions options = SendMessageOptions.RequireReceiver)",
        # Calls the named method on the object's scripts.
        "public void SendMessage(string methodName, object value = null, SendMessageOptions options = SendMessageOptions.RequireReceiver)",
        # Calls the named method on the scripts of the object and its children.
        "public void BroadcastMessage(string methodName, object parameter = null, SendMessageOptions options = SendMessageOptions.RequireReceiver)",
        # Adds a component of the script's type and returns its managed object.
        "Component Internal_AddComponentWithType(Type componentType)",
        # Creates the game object and ties it to the script's new object.
        "static void Internal_CreateGameObject([Writable] GameObject mono, string name)",
        # Finds an active object by its path and returns its game object.
        "public static GameObject Find(string name)",
        # Answers the scene of the object's root, none for a gone object.
        "void INTERNAL_get_scene(out VeltoEngine.SceneManagement.Scene value)",
    ],
}
