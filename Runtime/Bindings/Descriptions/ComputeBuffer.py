# A block of device memory for compute kernels and procedural draws; its first field holds the
# native buffer, which the managed object owns.
CLASS = {
    "registrar": "VeltoEngineComputeShader",
    "managed": "VeltoEngine.ComputeBuffer",
    "intptr": "ComputeBuffer",
    "header": "Runtime/Shaders/ComputeBuffer.h",
    "order": 1,
    "calls": [
        # Refuses a count or stride that is not positive before a buffer is made.
        "static void InitBuffer(ComputeBuffer buf, int count, int stride, ComputeBufferType type)",
        # Frees the buffer now on the main thread, otherwise at the main thread's next frame.
        "static void DestroyBuffer(ComputeBuffer buf)",
        {"call": "public int count { get; }", "get": "GetCount"},
        {"call": "public int stride { get; }", "get": "GetStride"},
        # Copies the script's array into the buffer, sized by its elements.
        "void InternalSetData(Array data, int elemSize)",
        # Copies the buffer into the script's array, sized by its elements.
        "void InternalGetData(Array data, int elemSize)",
        # Needs both buffers live; the source is checked first.
        "public static void CopyCount(ComputeBuffer src, ComputeBuffer dst, int dstOffset)",
    ],
}
