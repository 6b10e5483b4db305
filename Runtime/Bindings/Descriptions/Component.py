CLASS = {
    "registrar": "VeltoEngineComponent",
    "managed": "VeltoEngine.Component",
    "wraps": "Velto::Component",
    "header": "Runtime/Objects/SceneGraph/Component.h",
    "calls": [
        "public Transform transform { get; }",
        {"call": "public GameObject gameObject { get; }", "get": "GetGameObjectPtr"},
        "void GetComponentFastPath(Type type, IntPtr oneFurtherThanResultValue)",
        "public Component GetComponent(string type)",
        "void GetComponentsForListInternal(Type searchType, object resultList)",
        "public bool CompareTag(string tag)",
        "public void SendMessageUpwards(string methodName, object value = null, SendMessageOptions options = SendMessageOptions.RequireReceiver)",
        "public void SendMessage(string methodName, object value = null, SendMessageOptions options = SendMessageOptions.RequireReceiver)",
        "public void BroadcastMessage(string methodName, object parameter = null, SendMessageOptions options = SendMessageOptions.RequireReceiver)",
    ],
}
