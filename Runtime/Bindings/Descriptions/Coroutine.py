CLASS = {
    "registrar": "BaseClass",
    "managed": "VeltoEngine.Coroutine",
    "intptr": "Coroutine",
    "header": "Runtime/Mono/Coroutine.h",
    "order": 1,
    "calls": [
        "void ReleaseCoroutine()",
    ],
}
