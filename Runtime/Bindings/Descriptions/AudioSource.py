# A source's properties, playback, curves, sample data and spatializer values.
CLASS = {
    "registrar": "Audio",
    "module": True,
    "managed": "VeltoEngine.AudioSource",
    "wraps": "AudioSource",
    "header": "Runtime/Audio/AudioSource.h",
    "order": 3,
    "calls": [
        {"call": "public float volume { get; set; }", "get": "GetVolume", "set": "SetVolume"},
        # Refuses a bad value with a message.
        {"call": "public float pitch { get; set; }", "get": "GetPitch"},
        {"call": "public float time { get; set; }", "get": "GetSecPosition", "set": "SetSecPosition"},
        {"call": "public int timeSamples { get; set; }", "get": "GetSamplePosition", "set": "SetSamplePosition"},
        {"call": "public AudioClip clip { get; set; }", "get": "GetAudioClip", "set": "SetAudioClip"},
        # Stores the object by id, loaded or not.
        {"call": "public VeltoEngine.Audio.AudioMixerGroup outputAudioMixerGroup { get; set; }", "get": "GetOutputAudioMixerGroup"},
        # Refuses a bad value with a message.
        "public void Play(ulong delay)",
        # A negative delay plays at once; the delay travels as a negative start time.
        "public void PlayDelayed(float delay)",
        # A time in the past plays at once.
        "public void PlayScheduled(double time)",
        {"call": "public void SetScheduledStartTime(double time)", "forward": "SetScheduledStartTime"},
        {"call": "public void SetScheduledEndTime(double time)", "forward": "SetScheduledEndTime"},
        {"call": "public void Stop()", "forward": "Stop(true)"},
        {"call": "static void INTERNAL_CALL_Pause(AudioSource self)", "forward": "Pause"},
        {"call": "static void INTERNAL_CALL_UnPause(AudioSource self)", "forward": "UnPause"},
        {"call": "public bool isPlaying { get; }", "get": "IsPlaying"},
        # A null clip plays nothing.
        "public void PlayOneShot(AudioClip clip, float volumeScale)",
        {"call": "public bool loop { get; set; }", "get": "GetLoop", "set": "SetLoop"},
        {"call": "public bool ignoreListenerVolume { get; set; }",
         "get": "GetIgnoreListenerVolume", "set": "SetIgnoreListenerVolume"},
        {"call": "public bool playOnAwake { get; set; }", "get": "GetPlayOnAwake", "set": "SetPlayOnAwake"},
        {"call": "public bool ignoreListenerPause { get; set; }",
         "get": "GetIgnoreListenerPause", "set": "SetIgnoreListenerPause"},
        {"call": "public AudioVelocityUpdateMode velocityUpdateMode { get; set; }",
         "get": "GetVelocityUpdateMode", "set": "SetVelocityUpdateMode"},
        {"call": "public float panStereo { get; set; }", "get": "GetStereoPan", "set": "SetStereoPan"},
        {"call": "public float spatialBlend { get; set; }", "get": "GetSpatialBlendMix", "set": "SetSpatialBlendMix"},
        {"call": "public bool spatialize { get; set; }", "get": "GetSpatialize", "set": "SetSpatialize"},
        # Refuses an empty curve with a message.
        "public void SetCustomCurve(AudioSourceCurveType type, AnimationCurve curve)",
        # Refuses a bad value with a message.
        "public AnimationCurve GetCustomCurve(AudioSourceCurveType type)",
        {"call": "public float reverbZoneMix { get; set; }", "get": "GetReverbZoneMix", "set": "SetReverbZoneMix"},
        {"call": "public bool bypassEffects { get; set; }", "get": "GetBypassEffects", "set": "SetBypassEffects"},
        {"call": "public bool bypassListenerEffects { get; set; }",
         "get": "GetBypassListenerEffects", "set": "SetBypassListenerEffects"},
        {"call": "public bool bypassReverbZones { get; set; }",
         "get": "GetBypassReverbZones", "set": "SetBypassReverbZones"},
        {"call": "public float dopplerLevel { get; set; }", "get": "GetDopplerLevel", "set": "SetDopplerLevel"},
        {"call": "public float spread { get; set; }", "get": "GetSpread", "set": "SetSpread"},
        {"call": "public int priority { get; set; }", "get": "GetPriority", "set": "SetPriority"},
        {"call": "public bool mute { get; set; }", "get": "GetMute", "set": "SetMute"},
        {"call": "public float minDistance { get; set; }", "get": "GetMinDistance", "set": "SetMinDistance"},
        {"call": "public float maxDistance { get; set; }", "get": "GetMaxDistance", "set": "SetMaxDistance"},
        {"call": "public AudioRolloffMode rolloffMode { get; set; }",
         "get": "GetRolloffMode", "set": "SetRolloffMode"},
        # Fills the script's sample array.
        "void GetOutputDataHelper(float[] samples, int channel)",
        # Fills the script's sample array.
        "void GetSpectrumDataHelper(float[] samples, int channel, FFTWindow window)",
        # Retired: logs that the property is gone.
        "public float minVolume { get; set; }",
        # Retired: logs that the property is gone.
        "public float maxVolume { get; set; }",
        # Retired: logs that the property is gone.
        "public float rolloffFactor { get; set; }",
        {"call": "public bool SetSpatializerFloat(int index, float value)", "forward": "SetSpatializerFloat"},
        # Answers whether the spatializer has the parameter, the value through an out argument.
        "public bool GetSpatializerFloat(int index, out float value)",
    ],
}
