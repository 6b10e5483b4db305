CLASS = {
    "registrar": "VeltoEngineGameObject",
    "managed": "VeltoEngine.GameObject",
    "wraps": "Velto::GameObject",
    "header": "Runtime/Objects/SceneGraph/GameObject.h",
    "calls": [
        "public Component GetComponent(Type type)",
        "object GetComponentsInternal(Type type, bool useSearchTypeAsArrayReturnType, bool recursive, bool includeInactive, bool reverse, object resultList)",
        "public void SendMessage(string methodName, object value = null, SendMessageOptions options = SendMessageOptions.RequireReceiver)",
    ],
}
