using System;

namespace VeltoEngine
{
    public enum AudioClipLoadType { DecompressOnLoad = 0, CompressedInMemory = 1, Streaming = 2 }
    public enum AudioDataLoadState { Unloaded = 0, Loading = 1, Loaded = 2, Failed = 3 }
    public enum AudioVelocityUpdateMode { Auto = 0, Fixed = 1, Dynamic = 2 }
    public enum AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 }
    public enum AudioSourceCurveType { CustomRolloff = 0, SpatialBlend = 1, ReverbZoneMix = 2, Spread = 3 }
    public enum FFTWindow { Rectangular = 0, Triangle = 1, Hamming = 2, Hanning = 3, Blackman = 4, BlackmanHarris = 5 }
    public enum AudioReverbPreset
    {
        Off = 0, Generic = 1, PaddedCell = 2, Room = 3, Bathroom = 4, Livingroom = 5, Stoneroom = 6, Auditorium = 7,
        Concerthall = 8, Cave = 9, Arena = 10, Hangar = 11, CarpetedHallway = 12, Hallway = 13, StoneCorridor = 14,
        Alley = 15, Forest = 16, City = 17, Mountains = 18, Quarry = 19, Plain = 20, ParkingLot = 21, SewerPipe = 22,
        Underwater = 23, Drugged = 24, Dizzy = 25, Psychotic = 26, User = 27
    }

    // A clip of sound. Clips made by Create take their samples from the script's callbacks (or
    // from SetData), through the two methods the engine invokes.
    public sealed partial class AudioClip
    {
        public delegate void PCMReaderCallback(float[] data);
        public delegate void PCMSetPositionCallback(int position);

        event PCMReaderCallback m_PCMReaderCallback;
        event PCMSetPositionCallback m_PCMSetPositionCallback;

        AudioClip() { }

        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool stream)
        {
            return Create(name, lengthSamples, channels, frequency, stream, null, null);
        }
        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool stream,
            PCMReaderCallback pcmreadercallback)
        {
            return Create(name, lengthSamples, channels, frequency, stream, pcmreadercallback, null);
        }
        public static AudioClip Create(string name, int lengthSamples, int channels, int frequency, bool stream,
            PCMReaderCallback pcmreadercallback, PCMSetPositionCallback pcmsetpositioncallback)
        {
            if (name == null)
                throw new NullReferenceException();
            if (lengthSamples <= 0)
                throw new ArgumentException("Length of created clip must be larger than 0");
            if (channels <= 0)
                throw new ArgumentException("Number of channels in created clip must be greater than 0");
            if (frequency <= 0)
                throw new ArgumentException("Frequency in created clip must be greater than 0");
            AudioClip clip = Construct_Internal();
            if (pcmreadercallback != null)
                clip.m_PCMReaderCallback += pcmreadercallback;
            if (pcmsetpositioncallback != null)
                clip.m_PCMSetPositionCallback += pcmsetpositioncallback;
            clip.Init_Internal(name, lengthSamples, channels, frequency, stream);
            return clip;
        }

        void InvokePCMReaderCallback_Internal(float[] data)
        {
            if (m_PCMReaderCallback != null)
                m_PCMReaderCallback(data);
        }
        void InvokePCMSetPositionCallback_Internal(int position)
        {
            if (m_PCMSetPositionCallback != null)
                m_PCMSetPositionCallback(position);
        }
    }

    public sealed partial class AudioListener : Behaviour
    {
        public static void GetOutputData(float[] samples, int channel) { GetOutputDataHelper(samples, channel); }
        public static void GetSpectrumData(float[] samples, int channel, FFTWindow window)
        {
            GetSpectrumDataHelper(samples, channel, window);
        }
    }

    public sealed partial class AudioSource : Behaviour
    {
        public void Play() { Play(0); }
        public void Pause() { INTERNAL_CALL_Pause(this); }
        public void UnPause() { INTERNAL_CALL_UnPause(this); }
        public void PlayOneShot(AudioClip clip) { PlayOneShot(clip, 1.0f); }
        public static void PlayClipAtPoint(AudioClip clip, Vector3 position) { PlayClipAtPoint(clip, position, 1.0f); }
        // Plays the clip in 3D from a game object of its own, "One shot audio", which is destroyed
        // once the clip has played (the delay is game time, so it is scaled like the clock).
        public static void PlayClipAtPoint(AudioClip clip, Vector3 position, float volume)
        {
            if (clip == null)
            {
                Debug.LogError("AudioSource.PlayClipAtPoint: no clip to play at " + position);
                return;
            }
            GameObject holder = new GameObject("One shot audio");
            holder.transform.position = position;
            // Set up while inactive: the source starts, on awake, only once it has its clip.
            holder.SetActive(false);
            AudioSource source = holder.AddComponent<AudioSource>();
            source.clip = clip;
            source.spatialBlend = 1.0f;
            source.volume = volume;
            holder.SetActive(true);
            Object.Destroy(holder, clip.length * Mathf.Max(Time.timeScale, 0.01f));
        }
        public void GetOutputData(float[] samples, int channel) { GetOutputDataHelper(samples, channel); }
        public void GetSpectrumData(float[] samples, int channel, FFTWindow window)
        {
            GetSpectrumDataHelper(samples, channel, window);
        }
    }

    public sealed partial class AudioReverbZone : Behaviour { }
    public sealed partial class AudioLowPassFilter : Behaviour { }
    public sealed partial class AudioHighPassFilter : Behaviour { }
    public sealed partial class AudioDistortionFilter : Behaviour { }
    public sealed partial class AudioEchoFilter : Behaviour { }
    public sealed partial class AudioChorusFilter : Behaviour { }
    public sealed partial class AudioReverbFilter : Behaviour { }
}

namespace VeltoEngine.Audio
{
    public partial class AudioMixer : Object
    {
        internal AudioMixer() { }
    }
    public partial class AudioMixerSnapshot : Object
    {
        internal AudioMixerSnapshot() { }
    }
    public partial class AudioMixerGroup : Object
    {
        internal AudioMixerGroup() { }
    }
}
