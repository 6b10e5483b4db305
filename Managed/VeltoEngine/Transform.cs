using System.Collections;

namespace VeltoEngine
{
    public partial class Transform : Component, IEnumerable
    {
        public Vector3 position
        {
            get { Vector3 value; INTERNAL_get_position(out value); return value; }
            set { INTERNAL_set_position(ref value); }
        }
        public Vector3 localPosition
        {
            get { Vector3 value; INTERNAL_get_localPosition(out value); return value; }
            set { INTERNAL_set_localPosition(ref value); }
        }
        public Vector3 localEulerAngles
        {
            get { Vector3 value; INTERNAL_get_localEulerAngles(out value); return value; }
            set { INTERNAL_set_localEulerAngles(ref value); }
        }
        public Quaternion rotation
        {
            get { Quaternion value; INTERNAL_get_rotation(out value); return value; }
            set { INTERNAL_set_rotation(ref value); }
        }
        public Quaternion localRotation
        {
            get { Quaternion value; INTERNAL_get_localRotation(out value); return value; }
            set { INTERNAL_set_localRotation(ref value); }
        }
        public Vector3 localScale
        {
            get { Vector3 value; INTERNAL_get_localScale(out value); return value; }
            set { INTERNAL_set_localScale(ref value); }
        }
        public Vector3 lossyScale { get { Vector3 value; INTERNAL_get_lossyScale(out value); return value; } }
        public Matrix4x4 worldToLocalMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_worldToLocalMatrix(out value); return value; }
        }
        public Matrix4x4 localToWorldMatrix
        {
            get { Matrix4x4 value; INTERNAL_get_localToWorldMatrix(out value); return value; }
        }
        public Transform parent { get { return parentInternal; } set { parentInternal = value; } }
        public void SetParent(Transform parent) { SetParent(parent, true); }

        public Vector3 TransformPoint(Vector3 position)
        {
            Vector3 value; INTERNAL_CALL_TransformPoint(this, ref position, out value); return value;
        }
        public Vector3 InverseTransformPoint(Vector3 position)
        {
            Vector3 value; INTERNAL_CALL_InverseTransformPoint(this, ref position, out value); return value;
        }
        public Vector3 TransformDirection(Vector3 direction)
        {
            Vector3 value; INTERNAL_CALL_TransformDirection(this, ref direction, out value); return value;
        }
        public Vector3 InverseTransformDirection(Vector3 direction)
        {
            Vector3 value; INTERNAL_CALL_InverseTransformDirection(this, ref direction, out value); return value;
        }
        public Vector3 TransformVector(Vector3 vector)
        {
            Vector3 value; INTERNAL_CALL_TransformVector(this, ref vector, out value); return value;
        }
        public Vector3 InverseTransformVector(Vector3 vector)
        {
            Vector3 value; INTERNAL_CALL_InverseTransformVector(this, ref vector, out value); return value;
        }
        public void LookAt(Vector3 worldPosition, Vector3 worldUp) { INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp); }
        public void LookAt(Vector3 worldPosition) { LookAt(worldPosition, new Vector3(0, 1, 0)); }
        // Angles in degrees here, radians in the engine.
        public void RotateAround(Vector3 axis, float angle) { INTERNAL_CALL_RotateAround(this, ref axis, angle * 0.0174532924F); }

        public IEnumerator GetEnumerator()
        {
            int count = childCount;
            object[] children = new object[count];
            for (int index = 0; index < count; ++index)
                children[index] = GetChild(index);
            return children.GetEnumerator();
        }
    }
}
