CLASS = {
    "registrar": "VeltoEngineTransform",
    "managed": "VeltoEngine.Transform",
    "wraps": "Velto::Transform",
    "header": "Runtime/Objects/SceneGraph/Transform.h",
    "calls": [
        {"call": "void INTERNAL_get_position(out Vector3 value)", "forward": "GetPosition"},
        {"call": "void INTERNAL_set_position(ref Vector3 value)", "forward": "SetPosition"},
        {"call": "void INTERNAL_get_localPosition(out Vector3 value)", "forward": "GetLocalPosition"},
        {"call": "void INTERNAL_set_localPosition(ref Vector3 value)", "forward": "SetLocalPosition"},
        # Turns the script's rotation order into the engine's.
        "static void INTERNAL_CALL_GetLocalEulerAngles(Transform self, int order, out Vector3 value)",
        # Turns the script's rotation order into the engine's.
        "static void INTERNAL_CALL_SetLocalEulerAngles(Transform self, ref Vector3 euler, int order)",
        # In the default rotation order.
        "void INTERNAL_get_localEulerAngles(out Vector3 value)",
        # In the default rotation order.
        "void INTERNAL_set_localEulerAngles(ref Vector3 value)",
        {"call": "void INTERNAL_get_rotation(out Quaternion value)", "forward": "GetRotation"},
        {"call": "void INTERNAL_set_rotation(ref Quaternion value)", "forward": "SetRotationSafe"},
        {"call": "void INTERNAL_get_localRotation(out Quaternion value)", "forward": "GetLocalRotation"},
        {"call": "void INTERNAL_set_localRotation(ref Quaternion value)", "forward": "SetLocalRotationSafe"},
        {"call": "void INTERNAL_get_localScale(out Vector3 value)", "forward": "GetLocalScale"},
        {"call": "void INTERNAL_set_localScale(ref Vector3 value)", "forward": "SetLocalScale"},
        {"call": "Transform parentInternal { get; set; }", "get": "GetParent",
         "set": "SetParent(value, Velto::Transform::kWorldPositionStays)"},
        # Turns the flag into which position stays.
        "public void SetParent(Transform parent, bool worldPositionStays)",
        {"call": "void INTERNAL_get_worldToLocalMatrix(out Matrix4x4 value)", "forward": "GetWorldToLocalMatrix"},
        {"call": "void INTERNAL_get_localToWorldMatrix(out Matrix4x4 value)", "forward": "GetLocalToWorldMatrix"},
        {"call": "static void INTERNAL_CALL_RotateAroundInternal(Transform self, ref Vector3 axis, float angle)", "forward": "RotateAroundSafe"},
        # Turns towards the point, keeping the rotation when it is the transform's own place.
        "static void INTERNAL_CALL_LookAt(Transform self, ref Vector3 worldPosition, ref Vector3 worldUp)",
        {"call": "static void INTERNAL_CALL_TransformDirection(Transform self, ref Vector3 direction, out Vector3 value)", "forward": "TransformDirection"},
        {"call": "static void INTERNAL_CALL_InverseTransformDirection(Transform self, ref Vector3 direction, out Vector3 value)", "forward": "InverseTransformDirection"},
        {"call": "static void INTERNAL_CALL_TransformVector(Transform self, ref Vector3 vector, out Vector3 value)", "forward": "TransformVector"},
        {"call": "static void INTERNAL_CALL_InverseTransformVector(Transform self, ref Vector3 vector, out Vector3 value)", "forward": "InverseTransformVector"},
        {"call": "static void INTERNAL_CALL_TransformPoint(Transform self, ref Vector3 position, out Vector3 value)", "forward": "TransformPoint"},
        {"call": "static void INTERNAL_CALL_InverseTransformPoint(Transform self, ref Vector3 position, out Vector3 value)", "forward": "InverseTransformPoint"},
        # Hands back the wrapper of the root, which the transform gives as a reference.
        "public Transform root { get; }",
        {"call": "public int childCount { get; }", "get": "GetChildrenCount"},
        # Makes every child a root.
        "public void DetachChildren()",
        # Moves the transform among its siblings; a scene root keeps its place.
        "public void SetAsFirstSibling()",
        # Moves the transform among its siblings; a scene root keeps its place.
        "public void SetAsLastSibling()",
        # Moves the transform among its siblings; a scene root keeps its place.
        "public void SetSiblingIndex(int index)",
        # A scene root answers 0.
        "public int GetSiblingIndex()",
        # Finds a child by its path.
        "public Transform Find(string name)",
        {"call": "void INTERNAL_get_lossyScale(out Vector3 value)", "forward": "GetWorldScaleLossy"},
        # Asks whether the transform is the other or below it.
        "public bool IsChildOf(Transform parent)",
        {"call": "public bool hasChanged { get; set; }", "set": "SetHasChanged", "get": "GetHasChanged"},
        {"call": "static void INTERNAL_CALL_RotateAround(Transform self, ref Vector3 axis, float angle)", "forward": "RotateAroundSafe"},
        {"call": "static void INTERNAL_CALL_RotateAroundLocal(Transform self, ref Vector3 axis, float angle)", "forward": "RotateAroundLocalSafe"},
        # Raises for an index outside the children.
        "public Transform GetChild(int index)",
        {"call": "public int GetChildCount()", "forward": "GetChildrenCount"},
    ],
}
