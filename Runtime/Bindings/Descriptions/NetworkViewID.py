# A network view's id: level prefix, id and type, as the native id keeps them.
CLASS = {
    "registrar": "Networking",
    "managed": "VeltoEngine.NetworkViewID",
    "kind": "struct",
    "order": 1,
    "includes": ["Modules/Networking/NetworkManager.h"],
    "calls": [
        {"call": "static void INTERNAL_get_unassigned(out NetworkViewID value)", "forward": "NetworkViewID::GetUnassignedViewID"},
        # The network manager may be missing: reads the neutral value then.
        "static bool INTERNAL_CALL_Internal_IsMine(ref NetworkViewID value)",
        # The network manager may be missing: answers -1 then.
        "static void INTERNAL_CALL_Internal_GetOwner(ref NetworkViewID value, out int player)",
        # Formats the id record.
        "static string INTERNAL_CALL_Internal_GetString(ref NetworkViewID value)",
        # Compares the two id records.
        "static bool INTERNAL_CALL_Internal_Compare(ref NetworkViewID lhs, ref NetworkViewID rhs)",
    ],
}
