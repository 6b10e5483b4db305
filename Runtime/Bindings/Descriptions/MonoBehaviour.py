CLASS = {
    "registrar": "VeltoEngineMonoBehaviour",
    "managed": "VeltoEngine.MonoBehaviour",
    "wraps": "MonoBehaviour",
    "header": "Runtime/Mono/MonoBehaviour.h",
    "includes": ["Runtime/Mono/ScriptingDelayedInvoke.h"],
    "calls": [
        # The engine makes the native behaviour when the component is added.
        "public MonoBehaviour()",
        {"call": "void Internal_CancelInvokeAll()", "forward": "Scripting::CancelInvoke(&self)"},
        {"call": "bool Internal_IsInvokingAll()", "forward": "Scripting::IsInvoking(&self)"},
        # Hands the method name on as a managed string to the delayed calls.
        "public void Invoke(string methodName, float time)",
        # Hands the method name on as a managed string to the delayed calls.
        "public void InvokeRepeating(string methodName, float time, float repeatRate)",
        # Hands the method name on as a managed string to the delayed calls.
        "public void CancelInvoke(string methodName)",
        # Hands the method name on as a managed string to the delayed calls.
        "public bool IsInvoking(string methodName)",
        # Raises for a null routine before the behaviour is looked at.
        "public Coroutine StartCoroutine_Auto(IEnumerator routine)",
        # Starts the named method as a coroutine with its argument.
        "public Coroutine StartCoroutine(string methodName, object value)",
        {"call": "public void StopCoroutine(string methodName)", "forward": "StopCoroutine"},
        # Raises for a null routine before the behaviour is looked at.
        "void StopCoroutineViaEnumerator_Auto(IEnumerator routine)",
        # Stops the coroutine the handle names.
        "void StopCoroutine_Auto(Coroutine routine)",
        {"call": "public void StopAllCoroutines()", "forward": "StopAllCoroutines"},
        {"call": "public bool useGUILayout { get; set; }", "set": "SetUseGUILayout", "get": "GetUseGUILayout"},
    ],
}
