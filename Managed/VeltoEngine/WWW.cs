using System;
using System.Text;

namespace VeltoEngine
{
    // Shells of the engine objects a download turns into; their own calls come with their groups.
    public partial class Texture : Object { }
    public sealed partial class Texture2D : Texture { }
    public sealed partial class AudioClip : Object { }
    public sealed partial class AssetBundle : Object { }
    public enum AudioType { UNKNOWN = 0, ACC = 1, AIFF = 2, IT = 10, MOD = 12, MPEG = 13, OGGVORBIS = 14, S3M = 17, WAV = 20, XM = 21, XMA = 22, VAG = 23, AUDIOQUEUE = 24 }

    // Four words, as the native hash holds them; only the engine reads them.
    public partial struct Hash128
    {
        uint m_u32_0, m_u32_1, m_u32_2, m_u32_3;
        public Hash128(uint u32_0, uint u32_1, uint u32_2, uint u32_3)
        {
            m_u32_0 = u32_0; m_u32_1 = u32_1; m_u32_2 = u32_2; m_u32_3 = u32_3;
        }

        public override string ToString() { return Internal_Hash128ToString(m_u32_0, m_u32_1, m_u32_2, m_u32_3); }
        public static Hash128 Parse(string hashString)
        {
            Hash128 value;
            INTERNAL_CALL_Parse(hashString, out value);
            return value;
        }
    }

    // A download. The first field holds the native request; Dispose cancels and releases it, the
    // finalizer only releases it.
    public sealed partial class WWW : YieldInstruction, IDisposable
    {
        internal IntPtr m_Ptr;

        public WWW(string url) { InitWWW(url, null, new string[0]); }
        public WWW(string url, byte[] postData) { InitWWW(url, postData, new string[0]); }
        // headers: name, value, name, value, ... ; a later value of a name replaces the earlier.
        public WWW(string url, byte[] postData, string[] headers) { InitWWW(url, postData, headers); }
        public WWW(string url, Hash128 hash, uint crc) { INTERNAL_CALL_WWW(url, ref hash, crc); }
        ~WWW() { DestroyWWW(false); }

        public void Dispose() { DestroyWWW(true); }

        public string text
        {
            get
            {
                byte[] data = bytes;
                return data == null ? "" : Encoding.UTF8.GetString(data, 0, data.Length);
            }
        }
        public Texture2D texture { get { return GetTexture(false); } }
        public Texture2D textureNonReadable { get { return GetTexture(true); } }
        public AudioClip audioClip { get { return GetAudioClip(true); } }
        public AudioClip GetAudioClip(bool threeD) { return GetAudioClip(threeD, false); }
        public AudioClip GetAudioClip(bool threeD, bool stream) { return GetAudioClip(threeD, stream, AudioType.UNKNOWN); }
        public AudioClip GetAudioClip(bool threeD, bool stream, AudioType audioType)
        {
            return GetAudioClipInternal(threeD, stream, false, audioType);
        }
        public AudioClip GetAudioClipCompressed(bool threeD, AudioType audioType)
        {
            return GetAudioClipInternal(threeD, false, true, audioType);
        }
    }
}
