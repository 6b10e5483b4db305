# A node playing a controller's state machines inside a script's graph: its parameters, layers and
# states, as the Animator offers them for its own controller.
CLASS = {
    "registrar": "AnimatorControllerPlayable",
    "module": True,
    "managed": "VeltoEngine.Experimental.Director.AnimatorControllerPlayable",
    "intptr": "AnimatorControllerPlayable",
    "header": "Modules/Animation/Animator/AnimatorControllerPlayable.h",
    "order": 0,
    "calls": [
        # Makes the engine playable for the wrapper.
        "void InstantiateEnginePlayable(RuntimeAnimatorController controller)",
        {"call": "public RuntimeAnimatorController animatorController { get; }", "get": "GetAnimatorController"},
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "float GetFloatID(int id)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "float GetFloatString(string name)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "void SetFloatID(int id, float value)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "void SetFloatString(string name, float value)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "bool GetBoolID(int id)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "bool GetBoolString(string name)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "void SetBoolID(int id, bool value)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "void SetBoolString(string name, bool value)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "int GetIntegerID(int id)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "int GetIntegerString(string name)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "void SetIntegerID(int id, int value)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "void SetIntegerString(string name, int value)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "void SetTriggerID(int id)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "void SetTriggerString(string name)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "void ResetTriggerID(int id)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "void ResetTriggerString(string name)",
        # Asks the controller whether a curve drives the parameter, warning of a missing one.
        "bool IsParameterControlledByCurveID(int id)",
        # Asks the controller whether a curve drives the parameter, warning of a missing one.
        "bool IsParameterControlledByCurveString(string name)",
        {"call": "public int layerCount { get; }", "get": "GetLayerCount"},
        {"call": "public string GetLayerName(int layerIndex)", "forward": "GetLayerName"},
        # A gone controller answers -1, not the neutral 0, so this stays written by hand.
        "public int GetLayerIndex(string layerName)",
        {"call": "public float GetLayerWeight(int layerIndex)", "forward": "GetLayerWeight"},
        {"call": "public void SetLayerWeight(int layerIndex, float weight)", "forward": "SetLayerWeight"},
        # Fills the layer's state record.
        "static void GetCurrentAnimatorStateInfo(AnimatorControllerPlayable self, int layerIndex, out AnimatorStateInfo info)",
        # Fills the layer's state record.
        "static void GetNextAnimatorStateInfo(AnimatorControllerPlayable self, int layerIndex, out AnimatorStateInfo info)",
        # Clears the record first, so a gone object gives the empty one.
        "static void GetAnimatorTransitionInfo(AnimatorControllerPlayable self, int layerIndex, out AnimatorTransitionInfo info)",
        # Builds the layer's clip info array.
        "public AnimatorClipInfo[] GetCurrentAnimatorClipInfo(int layerIndex)",
        # Builds the layer's clip info array.
        "public AnimatorClipInfo[] GetNextAnimatorClipInfo(int layerIndex)",
        {"call": "internal string ResolveHash(int hash)", "forward": "ResolveHash"},
        {"call": "public bool IsInTransition(int layerIndex)", "forward": "IsInTransition"},
        {"call": "public int parameterCount { get; }", "get": "GetParameters().size()"},
        # Converts the engine's records to or from their managed form.
        "public AnimatorControllerParameter[] parameters { get; }",
        # Hashes the name as the animator does.
        "public static int StringToHash(string name)",
        {"call": "public void CrossFadeInFixedTime(int stateNameHash, float transitionDuration, int layer, float fixedTime)",
         "forward": "GotoStateInFixedTime(layer, stateNameHash, fixedTime, transitionDuration, 0.0f)"},
        {"call": "public void CrossFade(int stateNameHash, float transitionDuration, int layer, float normalizedTime)",
         "forward": "GotoState(layer, stateNameHash, normalizedTime, transitionDuration, 0.0f)"},
        {"call": "public void PlayInFixedTime(int stateNameHash, int layer, float fixedTime)",
         "forward": "GotoStateInFixedTime(layer, stateNameHash, fixedTime, 0.0f, 0.0f)"},
        {"call": "public void Play(int stateNameHash, int layer, float normalizedTime)",
         "forward": "GotoState(layer, stateNameHash, normalizedTime, 0.0f, 0.0f)"},
        {"call": "public bool HasState(int layerIndex, int stateID)", "forward": "HasState"},
    ],
}
