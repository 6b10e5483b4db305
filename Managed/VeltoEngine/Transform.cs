using System.Collections;

namespace VeltoEngine
{
    public enum Space { World = 0, Self = 1 }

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
        public Vector3 TransformPoint(float x, float y, float z) { return TransformPoint(new Vector3(x, y, z)); }
        public Vector3 InverseTransformPoint(Vector3 position)
        {
            Vector3 value; INTERNAL_CALL_InverseTransformPoint(this, ref position, out value); return value;
        }
        public Vector3 InverseTransformPoint(float x, float y, float z) { return InverseTransformPoint(new Vector3(x, y, z)); }
        public Vector3 TransformDirection(Vector3 direction)
        {
            Vector3 value; INTERNAL_CALL_TransformDirection(this, ref direction, out value); return value;
        }
        public Vector3 TransformDirection(float x, float y, float z) { return TransformDirection(new Vector3(x, y, z)); }
        public Vector3 InverseTransformDirection(Vector3 direction)
        {
            Vector3 value; INTERNAL_CALL_InverseTransformDirection(this, ref direction, out value); return value;
        }
        public Vector3 InverseTransformDirection(float x, float y, float z) { return InverseTransformDirection(new Vector3(x, y, z)); }
        public Vector3 TransformVector(Vector3 vector)
        {
            Vector3 value; INTERNAL_CALL_TransformVector(this, ref vector, out value); return value;
        }
        public Vector3 TransformVector(float x, float y, float z) { return TransformVector(new Vector3(x, y, z)); }
        public Vector3 InverseTransformVector(Vector3 vector)
        {
            Vector3 value; INTERNAL_CALL_InverseTransformVector(this, ref vector, out value); return value;
        }
        public Vector3 InverseTransformVector(float x, float y, float z) { return InverseTransformVector(new Vector3(x, y, z)); }
        public void LookAt(Vector3 worldPosition, Vector3 worldUp) { INTERNAL_CALL_LookAt(this, ref worldPosition, ref worldUp); }
        public void LookAt(Vector3 worldPosition) { LookAt(worldPosition, Vector3.up); }
        public void LookAt(Transform target) { LookAt(target, Vector3.up); }
        public void LookAt(Transform target, Vector3 worldUp)
        {
            if (target != null)
                LookAt(target.position, worldUp);
        }

        // The directions of the local axes in world space; setting one turns the object so that
        // its axis points that way.
        public Vector3 forward { get { return rotation * Vector3.forward; } set { rotation = Quaternion.LookRotation(value); } }
        public Vector3 right { get { return rotation * Vector3.right; } set { rotation = Quaternion.FromToRotation(Vector3.right, value); } }
        public Vector3 up { get { return rotation * Vector3.up; } set { rotation = Quaternion.FromToRotation(Vector3.up, value); } }
        public Vector3 eulerAngles { get { return rotation.eulerAngles; } set { rotation = Quaternion.Euler(value); } }

        public void Translate(Vector3 translation) { Translate(translation, Space.Self); }
        public void Translate(Vector3 translation, Space relativeTo)
        {
            position += relativeTo == Space.World ? translation : TransformDirection(translation);
        }
        public void Translate(float x, float y, float z) { Translate(new Vector3(x, y, z), Space.Self); }
        public void Translate(float x, float y, float z, Space relativeTo) { Translate(new Vector3(x, y, z), relativeTo); }
        public void Translate(Vector3 translation, Transform relativeTo)
        {
            position += relativeTo != null ? relativeTo.TransformDirection(translation) : translation;
        }
        public void Translate(float x, float y, float z, Transform relativeTo) { Translate(new Vector3(x, y, z), relativeTo); }

        // Euler angles in degrees, about the object's own axes unless the world's are asked for.
        public void Rotate(Vector3 eulerAngles) { Rotate(eulerAngles, Space.Self); }
        public void Rotate(Vector3 eulerAngles, Space relativeTo)
        {
            Quaternion turn = Quaternion.Euler(eulerAngles);
            if (relativeTo == Space.Self)
                localRotation = localRotation * turn;
            else
                rotation = rotation * (Quaternion.Inverse(rotation) * turn * rotation);
        }
        public void Rotate(float xAngle, float yAngle, float zAngle) { Rotate(new Vector3(xAngle, yAngle, zAngle), Space.Self); }
        public void Rotate(float xAngle, float yAngle, float zAngle, Space relativeTo) { Rotate(new Vector3(xAngle, yAngle, zAngle), relativeTo); }
        // Angles in degrees here, radians in the engine.
        public void Rotate(Vector3 axis, float angle) { Rotate(axis, angle, Space.Self); }
        public void Rotate(Vector3 axis, float angle, Space relativeTo)
        {
            if (relativeTo == Space.Self)
                INTERNAL_CALL_RotateAroundLocal(this, ref axis, angle * Mathf.Deg2Rad);
            else
                INTERNAL_CALL_RotateAround(this, ref axis, angle * Mathf.Deg2Rad);
        }
        public void RotateAround(Vector3 axis, float angle) { INTERNAL_CALL_RotateAround(this, ref axis, angle * Mathf.Deg2Rad); }
        // Moves and turns the object about the world axis through the point.
        public void RotateAround(Vector3 point, Vector3 axis, float angle)
        {
            position = point + Quaternion.AngleAxis(angle, axis) * (position - point);
            INTERNAL_CALL_RotateAroundInternal(this, ref axis, angle * Mathf.Deg2Rad);
        }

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
