#pragma once

#include <cstdint>

// The audio kit's codes, modes and records, as the engine's audio layer calls them. Numbers the
// engine stores or compares (results, mode bits, sound types, sample formats, time units, speaker
// modes) keep the values the audio layer was written against.
namespace FMOD
{
class System;
class Sound;
class Channel;
class ChannelGroup;
class DSP;
class DSPConnection;
class Reverb;
} // namespace FMOD

typedef int FMOD_RESULT;
enum
{
    FMOD_OK = 0,
    FMOD_ERR_CHANNEL_ALLOC = 10,
    FMOD_ERR_CHANNEL_STOLEN = 11,
    FMOD_ERR_FILE_BAD = 19,
    FMOD_ERR_FILE_COULDNOTSEEK = 20,
    FMOD_ERR_FILE_EOF = 22,
    FMOD_ERR_FILE_NOTFOUND = 23,
    FMOD_ERR_FORMAT = 25,
    FMOD_ERR_INVALID_FILEHANDLE = 33,
    FMOD_ERR_INVALID_HANDLE = 36,
    FMOD_ERR_INVALID_PARAM = 37,
    FMOD_ERR_INVALID_POSITION = 38,
    FMOD_ERR_INVALID_SPEAKER = 39,
    FMOD_ERR_MEMORY = 43,
    FMOD_ERR_NEEDS3D = 46,
    FMOD_ERR_NOTREADY = 54,
    FMOD_ERR_OUTPUT_INIT = 60,
    FMOD_ERR_RECORD = 71,
    FMOD_ERR_SUBSOUNDS = 76,
    FMOD_ERR_UNINITIALIZED = 79,
    FMOD_ERR_UNSUPPORTED = 80,
    FMOD_ERR_FILE_UNWANTED = 95,
};
// The last code the kit's text table covers.
const int kFMODResultCount = 96;

// The kit's text for a result; "Unknown error." for a code the kit never returns.
const char* FMOD_ErrorString(FMOD_RESULT result);

typedef unsigned int FMOD_MODE;
enum : unsigned int
{
    FMOD_DEFAULT = 0,
    FMOD_LOOP_OFF = 1,
    FMOD_LOOP_NORMAL = 2,
    FMOD_LOOP_BIDI = 4,
    FMOD_2D = 8,
    FMOD_3D = 16,
    FMOD_HARDWARE = 32,
    FMOD_SOFTWARE = 64,
    FMOD_CREATESTREAM = 128,
    FMOD_CREATESAMPLE = 256,
    FMOD_CREATECOMPRESSEDSAMPLE = 512,
    FMOD_OPENUSER = 1024,
    FMOD_OPENMEMORY = 2048,
    FMOD_OPENRAW = 4096,
    FMOD_OPENONLY = 8192,
    FMOD_ACCURATETIME = 16384,
    FMOD_MPEGSEARCH = 32768,
    FMOD_NONBLOCKING = 65536,
    FMOD_UNIQUE = 131072,
    FMOD_IGNORETAGS = 33554432,
    FMOD_VIRTUAL_PLAYFROMSTART = 1u << 28,
};

typedef int FMOD_SOUND_TYPE;
enum
{
    FMOD_SOUND_TYPE_UNKNOWN = 0,
    FMOD_SOUND_TYPE_FSB = 8,
    FMOD_SOUND_TYPE_IT = 10,
    FMOD_SOUND_TYPE_MOD = 12,
    FMOD_SOUND_TYPE_MPEG = 13,
    FMOD_SOUND_TYPE_OGGVORBIS = 14,
    FMOD_SOUND_TYPE_RAW = 16,
    FMOD_SOUND_TYPE_S3M = 17,
    FMOD_SOUND_TYPE_USER = 19,
    FMOD_SOUND_TYPE_WAV = 20,
    FMOD_SOUND_TYPE_XM = 21,
};

typedef int FMOD_SOUND_FORMAT;
enum
{
    FMOD_SOUND_FORMAT_NONE = 0,
    FMOD_SOUND_FORMAT_PCM8 = 1,
    FMOD_SOUND_FORMAT_PCM16 = 2,
    FMOD_SOUND_FORMAT_PCM24 = 3,
    FMOD_SOUND_FORMAT_PCM32 = 4,
    FMOD_SOUND_FORMAT_PCMFLOAT = 5,
    // Sounds kept encoded in memory (compressed samples) report the encoding's format.
    FMOD_SOUND_FORMAT_VORBIS = 10,
    FMOD_SOUND_FORMAT_MPEG = 11,
    FMOD_SOUND_FORMAT_TRACKER = 12,
};

typedef unsigned int FMOD_TIMEUNIT;
enum : unsigned int
{
    FMOD_TIMEUNIT_MS = 1,
    FMOD_TIMEUNIT_PCM = 2,
    FMOD_TIMEUNIT_PCMBYTES = 4,
    FMOD_TIMEUNIT_RAWBYTES = 8,
};

typedef int FMOD_OUTPUTTYPE;
enum
{
    FMOD_OUTPUTTYPE_AUTODETECT = 0,
    FMOD_OUTPUTTYPE_SDL = 1,
    FMOD_OUTPUTTYPE_NOSOUND = 2,
};

// Speaker modes and their output channel counts: 0 raw (2), 1 mono, 2 stereo, 3 quad (4),
// 4 surround (5), 5 5.1 (6), 6 7.1 (8), 7 matrix-encoded stereo (2).
typedef int FMOD_SPEAKERMODE;
enum
{
    FMOD_SPEAKERMODE_RAW = 0,
    FMOD_SPEAKERMODE_MONO = 1,
    FMOD_SPEAKERMODE_STEREO = 2,
    FMOD_SPEAKERMODE_QUAD = 3,
    FMOD_SPEAKERMODE_SURROUND = 4,
    FMOD_SPEAKERMODE_5POINT1 = 5,
    FMOD_SPEAKERMODE_7POINT1 = 6,
    FMOD_SPEAKERMODE_SRS5_1_MATRIX = 7,
    FMOD_SPEAKERMODE_MAX = 8,
};

typedef int FMOD_DSP_RESAMPLER;
enum
{
    FMOD_DSP_RESAMPLER_NOINTERP = 0,
    FMOD_DSP_RESAMPLER_LINEAR = 1,
};

typedef int FMOD_OPENSTATE;
enum
{
    FMOD_OPENSTATE_READY = 0,
    FMOD_OPENSTATE_LOADING = 1,
    FMOD_OPENSTATE_ERROR = 2,
};

typedef int FMOD_DELAYTYPE;
enum
{
    FMOD_DELAYTYPE_END_MS = 0,
    FMOD_DELAYTYPE_DSPCLOCK_START = 1,
    FMOD_DELAYTYPE_DSPCLOCK_END = 2,
    FMOD_DELAYTYPE_DSPCLOCK_PAUSE = 3,
};

typedef int FMOD_CHANNEL_CALLBACKTYPE;
enum
{
    FMOD_CHANNEL_CALLBACKTYPE_END = 0,
};

typedef int FMOD_SYSTEM_CALLBACKTYPE;
enum
{
    FMOD_SYSTEM_CALLBACKTYPE_DEVICELISTCHANGED = 0,
};

typedef int FMOD_DSP_TYPE;
enum
{
    FMOD_DSP_TYPE_UNKNOWN = 0,
    FMOD_DSP_TYPE_MIXER = 1,
    FMOD_DSP_TYPE_LOWPASS = 3,
    FMOD_DSP_TYPE_HIGHPASS = 5,
    FMOD_DSP_TYPE_ECHO = 6,
    FMOD_DSP_TYPE_DISTORTION = 8,
    FMOD_DSP_TYPE_CHORUS = 12,
    FMOD_DSP_TYPE_SFXREVERB = 17,
};

typedef int FMOD_CHANNELINDEX;
enum
{
    FMOD_CHANNEL_FREE = -1,
    FMOD_CHANNEL_REUSE = -2,
};

typedef unsigned int FMOD_CAPS;
enum : unsigned int
{
    FMOD_CAPS_NONE = 0,
    FMOD_CAPS_HARDWARE = 1,
    FMOD_CAPS_OUTPUT_MULTICHANNEL = 4,
};

typedef unsigned int FMOD_MEMORY_TYPE;
enum : unsigned int
{
    FMOD_MEMORY_NORMAL = 0,
    FMOD_MEMORY_STREAM_FILE = 1,
    FMOD_MEMORY_STREAM_DECODE = 2,
    FMOD_MEMORY_SAMPLEDATA = 4,
    FMOD_MEMORY_DSP_OUTPUTBUFFER = 8,
    FMOD_MEMORY_ALL = 0xffffffffu,
};

typedef unsigned int FMOD_INITFLAGS;
enum : unsigned int
{
    FMOD_INIT_NORMAL = 0,
};

struct FMOD_VECTOR
{
    float x;
    float y;
    float z;
};

struct FMOD_GUID
{
    unsigned int Data1;
    unsigned short Data2;
    unsigned short Data3;
    unsigned char Data4[8];
};

// The channel's part of a reverb: levels in millibels.
struct FMOD_REVERB_CHANNELPROPERTIES
{
    int Direct;
    int Room;
    unsigned int Flags;
    FMOD::DSP* ConnectionPoint;
};

// A 3D reverb's environment; the kit keeps and reports it.
struct FMOD_REVERB_PROPERTIES
{
    int Instance;
    int Environment;
    float EnvDiffusion;
    int Room;
    int RoomHF;
    int RoomLF;
    float DecayTime;
    float DecayHFRatio;
    float DecayLFRatio;
    int Reflections;
    float ReflectionsDelay;
    int Reverb;
    float ReverbDelay;
    float ModulationTime;
    float ModulationDepth;
    float HFReference;
    float LFReference;
    float Diffusion;
    float Density;
    unsigned int Flags;
};

struct FMOD_CHANNEL;
struct FMOD_SYSTEM;
struct FMOD_SOUND;
typedef FMOD_RESULT (*FMOD_CHANNEL_CALLBACK)(
    FMOD_CHANNEL* channel, FMOD_CHANNEL_CALLBACKTYPE type, void* commanddata1, void* commanddata2);
typedef FMOD_RESULT (*FMOD_SYSTEM_CALLBACK)(
    FMOD_SYSTEM* system, FMOD_SYSTEM_CALLBACKTYPE type, void* commanddata1, void* commanddata2);
typedef float (*FMOD_3D_ROLLOFFCALLBACK)(FMOD_CHANNEL* channel, float distance);
typedef FMOD_RESULT (*FMOD_SOUND_PCMREADCALLBACK)(FMOD_SOUND* sound, void* data, unsigned int datalen);
typedef FMOD_RESULT (*FMOD_SOUND_PCMSETPOSCALLBACK)(
    FMOD_SOUND* sound, int subsound, unsigned int position, FMOD_TIMEUNIT postype);
typedef FMOD_RESULT (*FMOD_SOUND_NONBLOCKCALLBACK)(FMOD_SOUND* sound, FMOD_RESULT result);

typedef FMOD_RESULT (*FMOD_FILE_OPENCALLBACK)(
    const char* name, int unicode, unsigned int* filesize, void** handle, void** userdata);
typedef FMOD_RESULT (*FMOD_FILE_CLOSECALLBACK)(void* handle, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_READCALLBACK)(
    void* handle, void* buffer, unsigned int sizebytes, unsigned int* bytesread, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_SEEKCALLBACK)(void* handle, unsigned int pos, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_ASYNCREADCALLBACK)(void* info, void* userdata);
typedef FMOD_RESULT (*FMOD_FILE_ASYNCCANCELCALLBACK)(void* handle, void* userdata);

typedef void* (*FMOD_MEMORY_ALLOCCALLBACK)(unsigned int size, FMOD_MEMORY_TYPE type, const char* sourcestr);
typedef void* (*FMOD_MEMORY_REALLOCCALLBACK)(
    void* ptr, unsigned int size, FMOD_MEMORY_TYPE type, const char* sourcestr);
typedef void (*FMOD_MEMORY_FREECALLBACK)(void* ptr, FMOD_MEMORY_TYPE type, const char* sourcestr);

// Extra information for creating a sound. Fields not set stay zero; cbsize is the record's size.
struct FMOD_CREATESOUNDEXINFO
{
    int cbsize;
    unsigned int length;
    unsigned int fileoffset;
    int numchannels;
    int defaultfrequency;
    FMOD_SOUND_FORMAT format;
    unsigned int decodebuffersize;
    int initialsubsound;
    int numsubsounds;
    int* inclusionlist;
    int inclusionlistnum;
    FMOD_SOUND_PCMREADCALLBACK pcmreadcallback;
    FMOD_SOUND_PCMSETPOSCALLBACK pcmsetposcallback;
    FMOD_SOUND_NONBLOCKCALLBACK nonblockcallback;
    const char* dlsname;
    const char* encryptionkey;
    int maxpolyphony;
    void* userdata;
    FMOD_SOUND_TYPE suggestedsoundtype;
    FMOD_FILE_OPENCALLBACK useropen;
    FMOD_FILE_CLOSECALLBACK userclose;
    FMOD_FILE_READCALLBACK userread;
    FMOD_FILE_SEEKCALLBACK userseek;
    FMOD_FILE_ASYNCREADCALLBACK userasyncread;
    FMOD_FILE_ASYNCCANCELCALLBACK userasynccancel;
    int speakermap;
    FMOD::ChannelGroup* initialsoundgroup;
    unsigned int initialseekposition;
    FMOD_TIMEUNIT initialseekpostype;
    int ignoresetfilesystem;
    int cddaforceaspi;
    unsigned int audioqueuepolicy;
    unsigned int minmidigranularity;
    int nonblockthreadid;
};

// Effect units made from a description: the kit calls these with the unit's state.
struct FMOD_DSP_STATE;
typedef FMOD_RESULT (*FMOD_DSP_CREATECALLBACK)(FMOD_DSP_STATE* dsp_state);
typedef FMOD_RESULT (*FMOD_DSP_RELEASECALLBACK)(FMOD_DSP_STATE* dsp_state);
typedef FMOD_RESULT (*FMOD_DSP_RESETCALLBACK)(FMOD_DSP_STATE* dsp_state);
typedef FMOD_RESULT (*FMOD_DSP_READCALLBACK)(
    FMOD_DSP_STATE* dsp_state, float* inbuffer, float* outbuffer, unsigned int length, int inchannels, int outchannels);
typedef FMOD_RESULT (*FMOD_DSP_SETPOSITIONCALLBACK)(FMOD_DSP_STATE* dsp_state, unsigned int pos);
typedef FMOD_RESULT (*FMOD_DSP_SETPARAMCALLBACK)(FMOD_DSP_STATE* dsp_state, int index, float value);
typedef FMOD_RESULT (*FMOD_DSP_GETPARAMCALLBACK)(FMOD_DSP_STATE* dsp_state, int index, float* value, char* valuestr);

struct FMOD_DSP_PARAMETERDESC
{
    float min;
    float max;
    float defaultval;
    char name[16];
    char label[16];
    const char* description;
};

struct FMOD_DSP_DESCRIPTION
{
    char name[32];
    unsigned int version;
    int channels;
    FMOD_DSP_CREATECALLBACK create;
    FMOD_DSP_RELEASECALLBACK release;
    FMOD_DSP_RESETCALLBACK reset;
    FMOD_DSP_READCALLBACK read;
    FMOD_DSP_SETPOSITIONCALLBACK setposition;
    int numparameters;
    FMOD_DSP_PARAMETERDESC* paramdesc;
    FMOD_DSP_SETPARAMCALLBACK setparameter;
    FMOD_DSP_GETPARAMCALLBACK getparameter;
    void* config;
    int configwidth;
    int configheight;
    void* userdata;
};

struct FMOD_DSP_STATE
{
    FMOD::DSP* instance;
    void* plugindata;
    unsigned short speakermask;
};
