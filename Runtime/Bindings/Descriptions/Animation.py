# The legacy Animation component: playback, queueing, clips, states and culling.
CLASS = {
    "registrar": "Animations",
    "module": True,
    "managed": "VeltoEngine.Animation",
    "wraps": "Animation",
    "header": "Modules/Animation/Legacy/Animation.h",
    "order": 1,
    "calls": [
        # Stores the object by id, loaded or not.
        {"call": "public AnimationClip clip { get; set; }", "get": "GetClip"},
        {"call": "public bool playAutomatically { get; set; }", "set": "SetPlayAutomatically", "get": "GetPlayAutomatically"},
        {"call": "public WrapMode wrapMode { get; set; }", "get": "GetWrapMode", "set": "SetWrapMode"},
        {"call": "static void INTERNAL_CALL_Stop(Animation self)", "forward": "Stop"},
        {"call": "void Internal_StopByName(string name)", "forward": "Stop"},
        {"call": "void Internal_RewindByName(string name)", "forward": "Rewind"},
        {"call": "static void INTERNAL_CALL_Rewind(Animation self)", "forward": "Rewind"},
        {"call": "static void INTERNAL_CALL_Sample(Animation self)", "forward": "Sample"},
        {"call": "public bool isPlaying { get; }", "get": "IsPlaying"},
        {"call": "public bool IsPlaying(string name)", "forward": "IsPlaying"},
        {"call": "public bool Play(string animation, PlayMode mode)", "forward": "Play"},
        {"call": "public void CrossFade(string animation, float fadeLength, PlayMode mode)", "forward": "CrossFade"},
        {"call": "public void Blend(string animation, float targetWeight, float fadeLength)", "forward": "Blend"},
        # Converts the engine's records to or from their managed form.
        "public AnimationState CrossFadeQueued(string animation, float fadeLength, QueueMode queue, PlayMode mode)",
        # A state returns as the managed object its wrapper owns, not an engine object; written by hand.
        "public AnimationState PlayQueued(string animation, QueueMode queue, PlayMode mode)",
        # Checks its object argument and raises for a null one.
        "public void AddClip(AnimationClip clip, string newName, int firstFrame, int lastFrame, bool addLoopFrame)",
        # Checks its object argument and raises for a null one.
        "public void RemoveClip(AnimationClip clip)",
        {"call": "public int GetClipCount()", "forward": "GetClipCount"},
        {"call": "void RemoveClip2(string clipName)", "forward": "RemoveClip"},
        {"call": "bool PlayDefaultAnimation(PlayMode mode)", "forward": "Play"},
        {"call": "static void INTERNAL_CALL_SyncLayer(Animation self, int layer)", "forward": "SyncLayer"},
        # A state returns as the managed object its wrapper owns, not an engine object; written by hand.
        "internal AnimationState GetState(string name)",
        # Converts the engine's records to or from their managed form.
        "internal AnimationState GetStateAtIndex(int index)",
        {"call": "internal int GetStateCount()", "forward": "GetStateCount"},
        {"call": "public bool animatePhysics { get; set; }", "set": "SetAnimatePhysics", "get": "GetAnimatePhysics"},
        # Maps the flag to the culling type.
        "public bool animateOnlyIfVisible { get; set; }",
        {"call": "public AnimationCullingType cullingType { get; set; }",
         "get": "GetCullingType", "set": "SetCullingType"},
        # The animation keeps no bounds: a live one reads the zero box.
        "void INTERNAL_get_localBounds(out Bounds value)",
        # Nothing is behind it in this player: only the object is checked.
        "void INTERNAL_set_localBounds(ref Bounds value)",
    ],
}
