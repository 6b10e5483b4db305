CLASS = {
    "registrar": "BaseClass",
    "managed": "VeltoEngine.Coroutine",
    "intptr": "Coroutine",
    "header": "Runtime/Mono/Coroutine.h",
    "order": 1,
    "calls": [
        # The finalizer: frees the native coroutine handle, its coroutine finished or not.
        "void ReleaseCoroutine()",
    ],
}
