# The Animator's calls: parameters by hash and by name, properties, root motion and IK, states and
# layers, behaviours, the recorder and target matching.
CLASS = {
    "registrar": "Animator",
    "module": True,
    "managed": "VeltoEngine.Animator",
    "wraps": "Animator",
    "header": "Modules/Animation/Animator/Animator.h",
    "order": 0,
    "calls": [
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
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "void SetFloatIDDamp(int id, float value, float dampTime, float deltaTime)",
        # Hashes the parameter's name or id and has the animator warn of a missing one.
        "void SetFloatStringDamp(string name, float value, float dampTime, float deltaTime)",
        # Asks the controller whether a curve drives the parameter, warning of a missing one.
        "bool IsParameterControlledByCurveID(int id)",
        # Asks the controller whether a curve drives the parameter, warning of a missing one.
        "bool IsParameterControlledByCurveString(string name)",
        {"call": "public bool isOptimizable { get; }", "get": "IsOptimizable"},
        {"call": "public bool isHuman { get; }", "get": "IsHuman"},
        {"call": "public bool hasRootMotion { get; }", "get": "HasRootMotion"},
        {"call": "public bool isRootPositionOrRotationControlledByCurves { get; }", "get": "IsRootTranslationOrRotationControllerByCurves"},
        # A gone animator answers 1, the neutral scale, not 0.
        "public float humanScale { get; }",
        {"call": "public bool isInitialized { get; }", "get": "IsInitialized"},
        {"call": "public bool applyRootMotion { get; set; }", "get": "GetApplyRootMotion", "set": "SetApplyRootMotion"},
        {"call": "public bool linearVelocityBlending { get; set; }", "get": "GetLinearVelocityBlending", "set": "SetLinearVelocityBlending"},
        # Keeps only a known mode.
        {"call": "public AnimatorUpdateMode updateMode { get; set; }", "get": "GetUpdateMode"},
        {"call": "public bool allowConstantClipSamplingOptimization { get; set; }", "get": "GetAllowConstantClipSamplingOptimization", "set": "SetAllowConstantClipSamplingOptimization"},
        {"call": "public float gravityWeight { get; }", "get": "GetGravityWeight"},
        {"call": "public bool stabilizeFeet { get; set; }", "get": "GetStabilizeFeet", "set": "SetStabilizeFeet"},
        {"call": "public int layerCount { get; }", "get": "GetLayerCount"},
        {"call": "public bool feetPivotActive { get; set; }", "get": "GetFeetPivotActive", "set": "SetFeetPivotActive"},
        {"call": "public float pivotWeight { get; }", "get": "GetPivotWeight"},
        {"call": "public bool isMatchingTarget { get; }", "get": "IsMatchingTarget"},
        {"call": "public float speed { get; set; }", "get": "GetSpeed", "set": "SetSpeed"},
        # Keeps only a known mode.
        {"call": "public AnimatorCullingMode cullingMode { get; set; }", "get": "GetCullingMode"},
        # A gone animator answers -1, not the neutral 0.
        {"call": "public float playbackTime { get; set; }", "set": "SetPlaybackTime"},
        # Get: a gone animator answers -1, not 0; set: the recording's range is the recorder's to say, a script's value is ignored.
        "public float recorderStartTime { get; set; }",
        # Get: a gone animator answers -1, not 0; set: the recording's range is the recorder's to say, a script's value is ignored.
        "public float recorderStopTime { get; set; }",
        {"call": "public AnimatorRecorderMode recorderMode { get; }", "get": "GetRecorderMode"},
        {"call": "public bool layersAffectMassCenter { get; set; }", "get": "GetLayersAffectMassCenter", "set": "SetLayersAffectMassCenter"},
        {"call": "public float leftFeetBottomHeight { get; }", "get": "GetLeftFeetBottomHeight"},
        {"call": "public float rightFeetBottomHeight { get; }", "get": "GetRightFeetBottomHeight"},
        {"call": "public Avatar avatar { get; set; }", "get": "GetAvatar", "set": "SetAvatar"},
        {"call": "public RuntimeAnimatorController runtimeAnimatorController { get; set; }", "get": "GetRuntimeAnimatorController", "set": "SetRuntimeAnimatorController"},
        # Resolves its reference to the wrapper of the right class.
        "public Transform avatarRoot { get; }",
        {"call": "public bool hasTransformHierarchy { get; }", "get": "GetHasTransformHierarchy"},
        {"call": "public bool fireEvents { get; set; }", "get": "GetFireEvents", "set": "SetFireEvents"},
        {"call": "public bool logWarnings { get; set; }", "get": "GetLogWarnings", "set": "SetLogWarnings"},
        {"call": "public int parameterCount { get; }", "get": "GetParameters().size()"},
        # Converts the engine's records to or from their managed form.
        "public AnimatorControllerParameter[] parameters { get; }",
        {"call": "void INTERNAL_get_deltaPosition(out Vector3 value)", "forward": "GetDeltaPosition"},
        {"call": "void INTERNAL_get_deltaRotation(out Quaternion value)", "forward": "GetDeltaRotation"},
        {"call": "void INTERNAL_get_velocity(out Vector3 value)", "forward": "GetVelocity"},
        {"call": "void INTERNAL_get_angularVelocity(out Vector3 value)", "forward": "GetAngularVelocity"},
        {"call": "void INTERNAL_get_rootPosition(out Vector3 value)", "forward": "GetAvatarPosition"},
        {"call": "void INTERNAL_set_rootPosition(ref Vector3 value)", "forward": "SetAvatarPosition"},
        {"call": "void INTERNAL_get_rootRotation(out Quaternion value)", "forward": "GetAvatarRotation"},
        {"call": "void INTERNAL_set_rootRotation(ref Quaternion value)", "forward": "SetAvatarRotation"},
        {"call": "void INTERNAL_get_bodyPosition(out Vector3 value)", "forward": "GetBodyPosition"},
        {"call": "void INTERNAL_set_bodyPosition(ref Vector3 value)", "forward": "SetBodyPosition"},
        {"call": "void INTERNAL_get_bodyRotation(out Quaternion value)", "forward": "GetBodyRotation"},
        {"call": "void INTERNAL_set_bodyRotation(ref Quaternion value)", "forward": "SetBodyRotation"},
        {"call": "void INTERNAL_get_pivotPosition(out Vector3 value)", "forward": "GetPivotPosition"},
        {"call": "void INTERNAL_get_targetPosition(out Vector3 value)", "forward": "GetTargetPosition"},
        {"call": "void INTERNAL_get_targetRotation(out Quaternion value)", "forward": "GetTargetRotation"},
        {"call": "float GetIKPositionWeightInternal(AvatarIKGoal goal)", "forward": "GetGoalWeightPosition"},
        {"call": "void SetIKPositionWeightInternal(AvatarIKGoal goal, float value)",
         "forward": "SetGoalWeightPosition"},
        {"call": "float GetIKRotationWeightInternal(AvatarIKGoal goal)", "forward": "GetGoalWeightRotation"},
        {"call": "void SetIKRotationWeightInternal(AvatarIKGoal goal, float value)",
         "forward": "SetGoalWeightRotation"},
        {"call": "static void INTERNAL_CALL_GetIKPositionInternal(Animator self, AvatarIKGoal goal, out Vector3 value)", "forward": "GetGoalPosition"},
        {"call": "static void INTERNAL_CALL_SetIKPositionInternal(Animator self, AvatarIKGoal goal, ref Vector3 goalPosition)", "forward": "SetGoalPosition"},
        {"call": "static void INTERNAL_CALL_GetIKRotationInternal(Animator self, AvatarIKGoal goal, out Quaternion value)", "forward": "GetGoalRotation"},
        {"call": "static void INTERNAL_CALL_SetIKRotationInternal(Animator self, AvatarIKGoal goal, ref Quaternion goalRotation)", "forward": "SetGoalRotation"},
        {"call": "float GetHintWeightPositionInternal(AvatarIKHint hint)", "forward": "GetHintWeightPosition"},
        {"call": "void SetIKHintPositionWeightInternal(AvatarIKHint hint, float value)", "forward": "SetHintWeightPosition"},
        {"call": "static void INTERNAL_CALL_GetIKHintPositionInternal(Animator self, AvatarIKHint hint, out Vector3 value)", "forward": "GetHintPosition"},
        {"call": "static void INTERNAL_CALL_SetIKHintPositionInternal(Animator self, AvatarIKHint hint, ref Vector3 hintPosition)", "forward": "SetHintPosition"},
        {"call": "static void INTERNAL_CALL_SetLookAtPositionInternal(Animator self, ref Vector3 lookAtPosition)", "forward": "SetLookAtPosition"},
        {"call": "static void INTERNAL_CALL_SetBoneLocalRotationInternal(Animator self, HumanBodyBones humanBoneId, ref Quaternion rotation)", "forward": "SetBoneLocalRotation"},
        {"call": "bool CheckIfInIKPassInternal()", "forward": "IsInIKPass"},
        # Scales the body, head and eye weights by the overall weight.
        "void SetLookAtWeightInternal(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)",
        {"call": "public void Play(int stateNameHash, int layer, float normalizedTime)",
         "forward": "GotoState(layer, stateNameHash, normalizedTime, 0.0f, 0.0f)"},
        {"call": "public void CrossFade(int stateNameHash, float transitionDuration, int layer, float normalizedTime)",
         "forward": "GotoState(layer, stateNameHash, normalizedTime, transitionDuration, 0.0f)"},
        {"call": "public void PlayInFixedTime(int stateNameHash, int layer, float fixedTime)",
         "forward": "GotoStateInFixedTime(layer, stateNameHash, fixedTime, 0.0f, 0.0f)"},
        {"call": "public void CrossFadeInFixedTime(int stateNameHash, float transitionDuration, int layer, float fixedTime)",
         "forward": "GotoStateInFixedTime(layer, stateNameHash, fixedTime, transitionDuration, 0.0f)"},
        {"call": "public bool HasState(int layerIndex, int stateID)", "forward": "HasState"},
        {"call": "public bool IsInTransition(int layerIndex)", "forward": "IsInTransition"},
        {"call": "public string GetLayerName(int layerIndex)", "forward": "GetLayerName"},
        # A gone animator answers -1, not the neutral 0, so this stays written by hand.
        "public int GetLayerIndex(string layerName)",
        {"call": "public float GetLayerWeight(int layerIndex)", "forward": "GetLayerWeight"},
        {"call": "public void SetLayerWeight(int layerIndex, float weight)", "forward": "SetLayerWeight"},
        {"call": "internal string ResolveHash(int hash)", "forward": "ResolveHash"},
        # Fills the layer's state record.
        "static void GetCurrentAnimatorStateInfo(Animator self, int layerIndex, out AnimatorStateInfo info)",
        # Fills the layer's state record.
        "static void GetNextAnimatorStateInfo(Animator self, int layerIndex, out AnimatorStateInfo info)",
        # Clears the record first, so a gone object gives the empty one.
        "static void GetAnimatorTransitionInfo(Animator self, int layerIndex, out AnimatorTransitionInfo info)",
        # Builds the layer's clip info array.
        "public AnimatorClipInfo[] GetCurrentAnimatorClipInfo(int layerIndex)",
        # Builds the layer's clip info array.
        "public AnimatorClipInfo[] GetNextAnimatorClipInfo(int layerIndex)",
        # Checks its arguments and raises the exception scripts expect.
        "StateMachineBehaviour GetBehaviour(Type type)",
        # Checks its arguments and raises the exception scripts expect.
        "StateMachineBehaviour[] GetBehaviours(Type type)",
        # Hashes the name as the animator does.
        "public static int StringToHash(string name)",
        {"call": "public void Update(float deltaTime)", "forward": "UpdateWithDelta"},
        {"call": "public void Rebind()", "forward": "Rebind"},
        {"call": "public void ApplyBuiltinRootMotion()", "forward": "ApplyBuiltinRootMotion"},
        {"call": "public void StartPlayback()", "forward": "StartPlayback"},
        {"call": "public void StopPlayback()", "forward": "StopPlayback"},
        {"call": "public void StartRecording(int frameCount)", "forward": "StartRecording"},
        {"call": "public void StopRecording()", "forward": "StopRecording"},
        {"call": "public void InterruptMatchTarget(bool completeMatch)", "forward": "InterruptMatchTarget"},
        {"call": "public void SetTarget(AvatarTarget targetIndex, float targetNormalizedTime)", "forward": "SetTarget"},
        {"call": "static void INTERNAL_CALL_MatchTarget(Animator self, ref Vector3 matchPosition, ref Quaternion matchRotation, AvatarTarget targetBodyPart, ref MatchTargetWeightMask weightMask, float startNormalizedTime, float targetNormalizedTime)", "forward": "MatchTarget"},
        {"call": "public Transform GetBoneTransform(HumanBodyBones humanBoneId)", "forward": "GetBoneTransform"},
        {"call": "internal bool IsBoneTransform(Transform transform)", "forward": "IsBoneTransform"},
        {"call": "internal string GetStats()", "forward": "GetStats"},
        # Nothing is behind it in this player: only the object is checked.
        "public bool IsControlled(Transform transform)",
    ],
}
