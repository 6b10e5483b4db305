#pragma once

// The records native audio effect plug-ins share with the engine. Plain C so a plug-in can
// include it alone. The fields keep their published order; on this 64-bit target they take their
// natural layout, so every record size comes from sizeof, never from the 32-bit byte counts.

#include <stdint.h>

#ifdef __cplusplus
extern "C"
{
#endif

#define VELTO_AUDIO_PLUGIN_API_VERSION 0x10300

    enum
    {
        // The effect reads a side-chain buffer that another unit fills.
        VeltoAudioEffectDefinitionFlags_IsSideChainTarget = 1 << 0,
        // The effect places sources in space in place of the kit's panning.
        VeltoAudioEffectDefinitionFlags_IsSpatializer = 1 << 1
    };

    enum
    {
        VeltoAudioEffectStateFlags_IsPlaying = 1 << 0,
        VeltoAudioEffectStateFlags_IsPaused = 1 << 1,
        VeltoAudioEffectStateFlags_IsMuted = 1 << 2,
        VeltoAudioEffectStateFlags_IsSideChainTarget = 1 << 3
    };

    typedef struct VeltoAudioEffectState VeltoAudioEffectState;

    // Answers the attenuation a spatializer wants at a distance, given the engine's own.
    typedef int (*VeltoAudioEffect_DistanceAttenuationCallback)(
        VeltoAudioEffectState* state, float distanceIn, float attenuationIn, float* attenuationOut);

    typedef struct VeltoAudioSpatializerData
    {
        float listenermatrix[16];
        float sourcematrix[16];
        float spatialblend;
        float reverbzonemix;
        float spread;
        float stereopan;
        float reserved;
        // A spatializer may set it in its create callback.
        VeltoAudioEffect_DistanceAttenuationCallback distanceattenuationcallback;
    } VeltoAudioSpatializerData;

    struct VeltoAudioEffectState
    {
        uint32_t structsize;
        uint32_t samplerate;
        uint64_t currdsptick;
        uint64_t prevdsptick;
        float* sidechainbuffer;
        void* effectdata;
        uint32_t flags;
        void* internal;
        VeltoAudioSpatializerData* spatializerdata;
        uint32_t dspbuffersize;
        uint32_t hostapiversion;
        uint32_t reserved[7];
    };

    typedef int (*VeltoAudioEffect_CreateCallback)(VeltoAudioEffectState* state);
    typedef int (*VeltoAudioEffect_ReleaseCallback)(VeltoAudioEffectState* state);
    typedef int (*VeltoAudioEffect_ResetCallback)(VeltoAudioEffectState* state);
    typedef int (*VeltoAudioEffect_ProcessCallback)(VeltoAudioEffectState* state, float* inbuffer, float* outbuffer,
        unsigned int length, int inchannels, int outchannels);
    typedef int (*VeltoAudioEffect_SetPositionCallback)(VeltoAudioEffectState* state, unsigned int pos);
    typedef int (*VeltoAudioEffect_SetFloatParameterCallback)(VeltoAudioEffectState* state, int index, float value);
    typedef int (*VeltoAudioEffect_GetFloatParameterCallback)(
        VeltoAudioEffectState* state, int index, float* value, char* valuestr);
    typedef int (*VeltoAudioEffect_GetFloatBufferCallback)(
        VeltoAudioEffectState* state, const char* name, float* buffer, int numsamples);

    typedef struct AudioEffectParameterDefinition
    {
        char name[16];
        char unit[16];
        const char* description;
        float min;
        float max;
        float defaultval;
        float displayscale;
        float displayexponent;
    } AudioEffectParameterDefinition;

    typedef struct VeltoAudioEffectDefinition
    {
        uint32_t structsize;
        uint32_t paramstructsize;
        uint32_t apiversion;
        uint32_t pluginversion;
        uint32_t channels;
        uint32_t numparameters;
        uint64_t flags;
        char name[32];
        VeltoAudioEffect_CreateCallback create;
        VeltoAudioEffect_ReleaseCallback release;
        VeltoAudioEffect_ResetCallback reset;
        VeltoAudioEffect_ProcessCallback process;
        VeltoAudioEffect_SetPositionCallback setposition;
        AudioEffectParameterDefinition* paramdefs;
        VeltoAudioEffect_SetFloatParameterCallback setfloatparameter;
        VeltoAudioEffect_GetFloatParameterCallback getfloatparameter;
        VeltoAudioEffect_GetFloatBufferCallback getfloatbuffer;
        void* reserved;
    } VeltoAudioEffectDefinition;

    // The entry point a plug-in exports: fills the pointer with its array of definition pointers and
    // answers their count.
    typedef int (*VeltoGetAudioEffectDefinitionsFunc)(VeltoAudioEffectDefinition*** definitions);

    // Exported by the player for plug-ins: the engine accepts gains above 1.
    int VeltoAudioSupportsPositiveGains(void);

#ifdef __cplusplus
}
#endif
