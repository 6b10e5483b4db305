# The state stream a script's OnSerializeNetworkView reads or writes: its first field holds the
# packer of the message being built or read, and is cleared when the call returns.
CLASS = {
    "registrar": "Networking",
    "managed": "VeltoEngine.BitStream",
    "intptr": "BitstreamPacker",
    "header": "Modules/Networking/BitstreamPacker.h",
    "order": 5,
    "calls": [
        # Serializes through the stream's packer, which a stream outside serialization lacks.
        "void Serializeb(ref int value)",
        # Widens the stored byte: never negative.
        "void Serializec(ref char value)",
        # Serializes through the stream's packer, which a stream outside serialization lacks.
        "void Serializes(ref short value)",
        # Serializes through the stream's packer, which a stream outside serialization lacks.
        "void Serializei(ref int value)",
        # Serializes through the stream's packer, which a stream outside serialization lacks.
        "void Serializef(ref float value, float maxDelta)",
        # Serializes through the stream's packer, which a stream outside serialization lacks.
        "void INTERNAL_CALL_Serializeq([InOut] ref Quaternion value, float maxDelta)",
        # Serializes through the stream's packer, which a stream outside serialization lacks.
        "void INTERNAL_CALL_Serializev([InOut] ref Vector3 value, float maxDelta)",
        # Serializes through the stream's packer, which a stream outside serialization lacks.
        "void INTERNAL_CALL_Serializen([InOut] ref NetworkViewID viewID)",
        # Serializes through the stream's packer, which a stream outside serialization lacks.
        "public bool isReading { get; }",
        # Serializes through the stream's packer, which a stream outside serialization lacks.
        "public bool isWriting { get; }",
        # Serializes through the stream's packer, which a stream outside serialization lacks.
        "public void Serialize(ref string value)",
    ],
}
