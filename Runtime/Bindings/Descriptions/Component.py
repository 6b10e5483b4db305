CLASS = {
    "registrar": "VeltoEngineComponent",
    "managed": "VeltoEngine.Component",
    "wraps": "Velto::Component",
    "header": "Runtime/Objects/SceneGraph/Component.h",
    "calls": [
        # Reaches the component's game object, raising for a component without one.
        "public Transform transform { get; }",
        {"call": "public GameObject gameObject { get; }", "get": "GetGameObjectPtr"},
        # Writes the component found into the script's result slot, null for a null component.
        "void GetComponentFastPath(Type type, IntPtr oneFurtherThanResultValue)",
        # Reaches the component's game object, raising for a component without one.
        "public Component GetComponent(string type)",
        # Fills the script's list with the game object's components of the type.
        "void GetComponentsForListInternal(Type searchType, object resultList)",
        # Reaches the component's game object, raising for a component without one.
        "public bool CompareTag(string tag)",
        # Reaches the component's game object, raising for a component without one.
        "public void SendMessageUpwards(string methodName, object value = null, SendMessageOptions options = SendMessageOptions.RequireReceiver)",
        # Reaches the component's game object, raising for a component without one.
        "public void SendMessage(string methodName, object value = null, SendMessageOptions options = SendMessageOptions.RequireReceiver)",
        # Reaches the component's game object, raising for a component without one.
        "public void BroadcastMessage(string methodName, object parameter = null, SendMessageOptions options = SendMessageOptions.RequireReceiver)",
    ],
}
