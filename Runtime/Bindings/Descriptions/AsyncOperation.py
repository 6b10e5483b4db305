# The progress object of asynchronous loads; its first field holds one reference to the operation.
CLASS = {
    "registrar": "VeltoEngineAsyncOperation",
    "managed": "VeltoEngine.AsyncOperation",
    "intptr": "AsyncOperation",
    "header": "Runtime/Core/Misc/AsyncOperation.h",
    "calls": [
        "void InternalDestroy()",
        "public bool isDone { get; }",
        "public float progress { get; }",
        "public int priority { get; set; }",
        "public bool allowSceneActivation { get; set; }",
    ],
}
