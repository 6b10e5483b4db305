# Compute programs: parameters set by name, kernels found by name and dispatched by index.
CLASS = {
    "registrar": "VeltoEngineComputeShader",
    "managed": "VeltoEngine.ComputeShader",
    "wraps": "ComputeShader",
    "header": "Runtime/Shaders/ComputeShader.h",
    "order": 0,
    "calls": [
        # Looks the name up as a shader property; a gone shader answers -1.
        "public int FindKernel(string name)",
        # Writes the value's bytes under the property name.
        "public void SetFloat(string name, float val)",
        # Writes the value's bytes under the property name.
        "public void SetInt(string name, int val)",
        # Writes the value's bytes under the property name.
        "static void INTERNAL_CALL_SetVector(ComputeShader self, string name, ref Vector4 val)",
        # Writes the array's bytes under the property name.
        "void Internal_SetFloats(string name, float[] values)",
        # Writes the array's bytes under the property name.
        "void Internal_SetInts(string name, int[] values)",
        # Checks the texture before the shader.
        "public void SetTexture(int kernelIndex, string name, Texture texture)",
        # Hands the buffer's handle on, none for a null buffer.
        "public void SetBuffer(int kernelIndex, string name, ComputeBuffer buffer)",
        {"call": "public void Dispatch(int kernelIndex, int threadGroupsX, int threadGroupsY, int threadGroupsZ)", "forward": "DispatchComputeShader"},
    ],
}
