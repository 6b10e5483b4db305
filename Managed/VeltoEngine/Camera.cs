// The records below are filled by the engine through references, never by managed code.
#pragma warning disable 169, 649

using System;

namespace VeltoEngine
{
    public enum RenderingPath { UsePlayerSettings = -1, VertexLit = 0, Forward = 1, DeferredLighting = 2, DeferredShading = 3 }
    public enum CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 }
    public enum CameraType { Game = 1, SceneView = 2, Preview = 4 }
    [Flags] public enum DepthTextureMode { None = 0, Depth = 1, DepthNormals = 2, MotionVectors = 4 }
    public enum OpaqueSortMode { Default = 0, FrontToBack = 1, NoDistanceSort = 2 }
    public enum TransparencySortMode { Default = 0, Perspective = 1, Orthographic = 2 }

    public partial class Camera
    {
        public Color backgroundColor
        {
            get { Color value; INTERNAL_get_backgroundColor(out value); return value; }
            set { INTERNAL_set_backgroundColor(ref value); }
        }
        public Rect rect
        {
            get { Rect value; INTERNAL_get_rect(out value); return value; }
            set { INTERNAL_set_rect(ref value); }
        }
        public Matrix4x4 projectionMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_projectionMatrix(out value); return value; }
            set { INTERNAL_set_projectionMatrix(ref value); }
        }
        public void ResetFieldOfView() { INTERNAL_CALL_ResetFieldOfView(this); }
        public void ResetAspect() { INTERNAL_CALL_ResetAspect(this); }
        public void ResetWorldToCameraMatrix() { INTERNAL_CALL_ResetWorldToCameraMatrix(this); }
        public void SetStereoViewMatrices(Matrix4x4 leftMatrix, Matrix4x4 rightMatrix)
        {
            INTERNAL_CALL_SetStereoViewMatrices(this, ref leftMatrix, ref rightMatrix);
        }
        public void SetStereoProjectionMatrices(Matrix4x4 leftMatrix, Matrix4x4 rightMatrix)
        {
            INTERNAL_CALL_SetStereoProjectionMatrices(this, ref leftMatrix, ref rightMatrix);
        }
        public void ResetProjectionMatrix() { INTERNAL_CALL_ResetProjectionMatrix(this); }
        // Screen points are in pixels from the lower left, viewport points 0..1; a point's z is
        // its distance from the camera in world units.
        public Vector3 WorldToScreenPoint(Vector3 position)
        {
            Vector3 value; INTERNAL_CALL_WorldToScreenPoint(this, ref position, out value); return value;
        }
        public Vector3 WorldToViewportPoint(Vector3 position)
        {
            Vector3 value; INTERNAL_CALL_WorldToViewportPoint(this, ref position, out value); return value;
        }
        public Vector3 ViewportToWorldPoint(Vector3 position)
        {
            Vector3 value; INTERNAL_CALL_ViewportToWorldPoint(this, ref position, out value); return value;
        }
        public Vector3 ScreenToWorldPoint(Vector3 position)
        {
            Vector3 value; INTERNAL_CALL_ScreenToWorldPoint(this, ref position, out value); return value;
        }
        public Vector3 ScreenToViewportPoint(Vector3 position)
        {
            Vector3 value; INTERNAL_CALL_ScreenToViewportPoint(this, ref position, out value); return value;
        }
        public Vector3 ViewportToScreenPoint(Vector3 position)
        {
            Vector3 value; INTERNAL_CALL_ViewportToScreenPoint(this, ref position, out value); return value;
        }
        public Ray ViewportPointToRay(Vector3 position)
        {
            Ray value; INTERNAL_CALL_ViewportPointToRay(this, ref position, out value); return value;
        }
        public Ray ScreenPointToRay(Vector3 position)
        {
            Ray value; INTERNAL_CALL_ScreenPointToRay(this, ref position, out value); return value;
        }
        public Matrix4x4 CalculateObliqueMatrix(Vector4 clipPlane)
        {
            Matrix4x4 value; INTERNAL_CALL_CalculateObliqueMatrix(this, ref clipPlane, out value); return value;
        }
    }

    // Values the engine hands over by reference.
    public partial class Camera
    {
        public Matrix4x4 cameraToWorldMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_cameraToWorldMatrix(out value); return value; }
        }
        public Rect pixelRect
        {
            get { Rect value; INTERNAL_get_pixelRect(out value); return value; }
            set { INTERNAL_set_pixelRect(ref value); }
        }
        public Vector3 velocity
        {
            get { Vector3 value; INTERNAL_get_velocity(out value); return value; }
        }
        public Matrix4x4 worldToCameraMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_worldToCameraMatrix(out value); return value; }
            set { INTERNAL_set_worldToCameraMatrix(ref value); }
        }
    }
}
