using System;
using System.Runtime.InteropServices;

namespace VeltoEngine
{
    // What a compute buffer holds and how kernels reach it (flags).
    public enum ComputeBufferType { Default = 0, Raw = 1, Append = 2, Counter = 4, DrawIndirect = 256, GPUMemory = 512 }

    // A compiled compute program: parameters by name, kernels by index.
    public sealed partial class ComputeShader : Object
    {
        public void SetVector(string name, Vector4 val) { INTERNAL_CALL_SetVector(this, name, ref val); }
        public void SetFloats(string name, params float[] values) { Internal_SetFloats(name, values); }
        public void SetInts(string name, params int[] values) { Internal_SetInts(name, values); }
    }

    // A block of device memory; the first field holds the native buffer, which Release (or the
    // finaliser) gives back.
    public sealed partial class ComputeBuffer : IDisposable
    {
        internal IntPtr m_Ptr;

        public ComputeBuffer(int count, int stride) : this(count, stride, ComputeBufferType.Default) { }
        public ComputeBuffer(int count, int stride, ComputeBufferType type)
        {
            m_Ptr = IntPtr.Zero;
            InitBuffer(this, count, stride, type);
        }
        ~ComputeBuffer() { Dispose(false); }

        public void Dispose()
        {
            Dispose(true);
            GC.SuppressFinalize(this);
        }
        void Dispose(bool disposing)
        {
            DestroyBuffer(this);
            m_Ptr = IntPtr.Zero;
        }
        public void Release() { Dispose(); }

        public void SetData(Array data) { InternalSetData(data, ElementSize(data)); }
        public void GetData(Array data) { InternalGetData(data, ElementSize(data)); }

        static int ElementSize(Array data)
        {
            if (data == null)
                throw new ArgumentNullException("data");
            return Marshal.SizeOf(data.GetType().GetElementType());
        }
    }
}
