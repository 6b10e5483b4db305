# Compute programs: parameters set by name, kernels found by name and dispatched by index.
CLASS = {
    "registrar": "VeltoEngineComputeShader",
    "managed": "VeltoEngine.ComputeShader",
    "wraps": "ComputeShader",
    "header": "Runtime/Shaders/ComputeShader.h",
    "order": 0,
    "calls": [
        "public int FindKernel(string name)",
        "public void SetFloat(string name, float val)",
        "public void SetInt(string name, int val)",
        "static void INTERNAL_CALL_SetVector(ComputeShader self, string name, ref Vector4 val)",
        "void Internal_SetFloats(string name, float[] values)",
        "void Internal_SetInts(string name, int[] values)",
        "public void SetTexture(int kernelIndex, string name, Texture texture)",
        "public void SetBuffer(int kernelIndex, string name, ComputeBuffer buffer)",
        {"call": "public void Dispatch(int kernelIndex, int threadGroupsX, int threadGroupsY, int threadGroupsZ)", "forward": "DispatchComputeShader"},
    ],
}
