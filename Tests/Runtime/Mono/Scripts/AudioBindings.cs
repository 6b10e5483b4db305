using System;
using VeltoEngine;
using VeltoEngine.Audio;

namespace TestScripts
{
    // Calls of the audio classes as scripts make them; an exception comes back as
    // "TypeName: message".
    public static class AudioBindings
    {
        static string Caught(Exception exception) { return exception.GetType().Name + ": " + exception.Message; }

        public static void PlayWithOldDelay(AudioSource source, int delay) { source.Play((ulong)delay); }

        public static string SetData(AudioClip clip, int offset, int length)
        {
            try { return clip.SetData(new float[length], offset).ToString(); }
            catch (Exception exception) { return Caught(exception); }
        }

        // Reads into an array of the given length filled with -1 and tells how many values were written.
        public static string GetData(AudioClip clip, int length)
        {
            float[] data = new float[length];
            for (int i = 0; i < length; ++i)
                data[i] = -1.0f;
            bool read = clip.GetData(data, 0);
            int written = 0;
            foreach (float value in data)
                if (value != -1.0f)
                    ++written;
            return read + "," + written;
        }

        public static string TransitionToSnapshots(AudioMixer mixer, AudioMixerSnapshot first, AudioMixerSnapshot second,
            int weights)
        {
            try
            {
                mixer.TransitionToSnapshots(new AudioMixerSnapshot[] { first, second }, new float[weights], 0.5f);
                return "ok";
            }
            catch (Exception exception) { return Caught(exception); }
        }

        public static string MatchingGroups(AudioMixer mixer, string subPath)
        {
            AudioMixerGroup[] groups = mixer.FindMatchingGroups(subPath);
            if (groups == null)
                return "null";
            string text = groups.Length.ToString();
            foreach (AudioMixerGroup group in groups)
                text += "|" + group.name + (group.audioMixer == mixer ? "" : "!");
            return text;
        }

        public static string OutputSampleRate() { return AudioSettings.outputSampleRate.ToString(); }

        public static string DSPBufferSize()
        {
            int length = -1, count = -1;
            AudioSettings.GetDSPBufferSize(out length, out count);
            return length + "," + count;
        }

        static float Rms(float[] samples)
        {
            double sum = 0.0;
            foreach (float value in samples)
                sum += value * value;
            return (float)Math.Sqrt(sum / samples.Length);
        }

        // The first readings a script takes of what plays: the listener's and the source's output
        // (root mean square) and the source's lowest spectrum bin, as "listener source bin".
        public static string FirstReadings(AudioSource source)
        {
            float[] samples = new float[1024];
            AudioListener.GetOutputData(samples, 0);
            string text = Rms(samples).ToString("R");
            source.GetOutputData(samples, 0);
            text += " " + Rms(samples).ToString("R");
            float[] spectrum = new float[256];
            source.GetSpectrumData(spectrum, 0, FFTWindow.Rectangular);
            return text + " " + spectrum[0].ToString("R");
        }

        public static string Spectrum(int channel)
        {
            try
            {
                AudioListener.GetSpectrumData(new float[64], channel, FFTWindow.Rectangular);
                return "ok";
            }
            catch (Exception exception) { return Caught(exception); }
        }

        public static string PlayOneShot(AudioSource source, AudioClip clip)
        {
            try
            {
                source.PlayOneShot(clip, 1.0f);
                return "ok";
            }
            catch (Exception exception) { return Caught(exception); }
        }

        public static string ChorusFeedback(AudioChorusFilter filter)
        {
            try
            {
                filter.feedback = 3.0f;
                return filter.feedback.ToString();
            }
            catch (Exception exception) { return Caught(exception); }
        }


        public static int s_Reads;
        public static int s_Position = -1;

        // A streamed clip whose samples all come from the script.
        public static AudioClip StreamedConstant(float value)
        {
            s_Reads = 0;
            s_Position = -1;
            return AudioClip.Create("reader", 48000, 1, 48000, true,
                data => { ++s_Reads; for (int i = 0; i < data.Length; ++i) data[i] = value; },
                position => { s_Position = position; });
        }
        public static int Reads() { return s_Reads; }
    }
}
