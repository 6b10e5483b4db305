# The progress object of asynchronous loads; its first field holds one reference to the operation.
CLASS = {
    "registrar": "VeltoEngineAsyncOperation",
    "managed": "VeltoEngine.AsyncOperation",
    "intptr": "AsyncOperation",
    "header": "Runtime/Core/Misc/AsyncOperation.h",
    "calls": [
        # Clears the pointer before releasing the operation, so a second release raises instead of freeing it again.
        "void InternalDestroy()",
        # Reads the operation through its pointer field, raising once the finalizer released it.
        "public bool isDone { get; }",
        # Reads the operation through its pointer field, raising once the finalizer released it.
        "public float progress { get; }",
        # Logs and clamps a negative priority; an operation already released raises.
        "public int priority { get; set; }",
        # Reads the operation through its pointer field, raising once the finalizer released it.
        "public bool allowSceneActivation { get; set; }",
    ],
}
