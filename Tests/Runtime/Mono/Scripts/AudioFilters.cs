using System;
using VeltoEngine;

namespace TestScripts.Audio
{
    // Halves every sample and notes the shape of the last block.
    public class HalvingFilter : MonoBehaviour
    {
        public static int s_Length;
        public static int s_Channels;
        public static int s_Blocks;

        // "length,channels,blocks" of the blocks since the last call.
        public static string Shape()
        {
            string shape = s_Length + "," + s_Channels + "," + s_Blocks;
            s_Blocks = 0;
            return shape;
        }

        void OnAudioFilterRead(float[] data, int channels)
        {
            s_Length = data.Length;
            s_Channels = channels;
            ++s_Blocks;
            for (int i = 0; i < data.Length; ++i)
                data[i] *= 0.5f;
        }
    }

    // Scribbles over the block, then throws: none of it may be heard.
    public class ThrowingFilter : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0.75f;
            throw new InvalidOperationException("filter failed");
        }
    }

    // Makes a constant signal out of nothing: a source without a clip plays it.
    public class ConstantGenerator : MonoBehaviour
    {
        void OnAudioFilterRead(float[] data, int channels)
        {
            for (int i = 0; i < data.Length; ++i)
                data[i] = 0.25f;
        }
    }
}
