# A block of device memory for compute kernels and procedural draws; its first field holds the
# native buffer, which the managed object owns.
CLASS = {
    "registrar": "VeltoEngineComputeShader",
    "managed": "VeltoEngine.ComputeBuffer",
    "intptr": "ComputeBuffer",
    "header": "Runtime/Shaders/ComputeBuffer.h",
    "order": 1,
    "calls": [
        "static void InitBuffer(ComputeBuffer buf, int count, int stride, ComputeBufferType type)",
        "static void DestroyBuffer(ComputeBuffer buf)",
        {"call": "public int count { get; }", "get": "GetCount"},
        {"call": "public int stride { get; }", "get": "GetStride"},
        # Copies the script's array into the buffer, sized by its elements.
        "void InternalSetData(Array data, int elemSize)",
        # Copies the buffer into the script's array, sized by its elements.
        "void InternalGetData(Array data, int elemSize)",
        "public static void CopyCount(ComputeBuffer src, ComputeBuffer dst, int dstOffset)",
    ],
}
