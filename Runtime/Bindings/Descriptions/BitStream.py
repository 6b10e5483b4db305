# The state stream a script's OnSerializeNetworkView reads or writes: its first field holds the
# packer of the message being built or read, and is cleared when the call returns.
CLASS = {
    "registrar": "Networking",
    "managed": "VeltoEngine.BitStream",
    "intptr": "BitstreamPacker",
    "header": "Modules/Networking/BitstreamPacker.h",
    "order": 5,
    "calls": [
        "void Serializeb(ref int value)",
        "void Serializec(ref char value)",
        "void Serializes(ref short value)",
        "void Serializei(ref int value)",
        "void Serializef(ref float value, float maxDelta)",
        "void INTERNAL_CALL_Serializeq([InOut] ref Quaternion value, float maxDelta)",
        "void INTERNAL_CALL_Serializev([InOut] ref Vector3 value, float maxDelta)",
        "void INTERNAL_CALL_Serializen([InOut] ref NetworkViewID viewID)",
        "public bool isReading { get; }",
        "public bool isWriting { get; }",
        "public void Serialize(ref string value)",
    ],
}
