using System;
using System.Globalization;

namespace VeltoEngine
{
    // An axis-aligned box: its centre and its half size.
    public partial struct Bounds : IEquatable<Bounds>
    {
        public Bounds(Vector3 center, Vector3 size)
        {
            this.center = center;
            extents = size * 0.5f;
        }

        public Vector3 size { get { return extents * 2f; } set { extents = value * 0.5f; } }
        public Vector3 min { get { return center - extents; } set { SetMinMax(value, max); } }
        public Vector3 max { get { return center + extents; } set { SetMinMax(min, value); } }
        public void SetMinMax(Vector3 minimum, Vector3 maximum)
        {
            extents = (maximum - minimum) * 0.5f;
            center = minimum + extents;
        }
        public void Encapsulate(Vector3 point) { SetMinMax(Vector3.Min(min, point), Vector3.Max(max, point)); }
        public void Encapsulate(Bounds bounds)
        {
            Encapsulate(bounds.min);
            Encapsulate(bounds.max);
        }
        // Grows the box by the amount in each whole dimension (half of it on each side).
        public void Expand(float amount) { extents += new Vector3(amount, amount, amount) * 0.5f; }
        public void Expand(Vector3 amount) { extents += amount * 0.5f; }
        public bool Intersects(Bounds bounds)
        {
            Vector3 lower = min, upper = max, otherLower = bounds.min, otherUpper = bounds.max;
            return lower.x <= otherUpper.x && upper.x >= otherLower.x && lower.y <= otherUpper.y && upper.y >= otherLower.y
                && lower.z <= otherUpper.z && upper.z >= otherLower.z;
        }

        // The numeric work of these is the engine's.
        public bool Contains(Vector3 point) { return INTERNAL_CALL_Internal_Contains(ref this, ref point); }
        public float SqrDistance(Vector3 point) { return INTERNAL_CALL_Internal_SqrDistance(ref this, ref point); }
        public bool IntersectRay(Ray ray) { float distance; return INTERNAL_CALL_Internal_IntersectRay(ref ray, ref this, out distance); }
        public bool IntersectRay(Ray ray, out float distance) { return INTERNAL_CALL_Internal_IntersectRay(ref ray, ref this, out distance); }
        public Vector3 ClosestPoint(Vector3 point) { Vector3 v; INTERNAL_CALL_Internal_GetClosestPoint(ref this, ref point, out v); return v; }

        public static bool operator ==(Bounds lhs, Bounds rhs) { return lhs.center == rhs.center && lhs.extents == rhs.extents; }
        public static bool operator !=(Bounds lhs, Bounds rhs) { return !(lhs == rhs); }
        public bool Equals(Bounds other) { return center.Equals(other.center) && extents.Equals(other.extents); }
        public override bool Equals(object other) { return other is Bounds && Equals((Bounds)other); }
        public override int GetHashCode() { return center.GetHashCode() ^ (extents.GetHashCode() << 2); }
        public override string ToString() { return "Center: " + center + ", Extents: " + extents; }
        public string ToString(string format) { return "Center: " + center.ToString(format) + ", Extents: " + extents.ToString(format); }
    }

    // A 2D rectangle from its corner (x, y) and its size.
    public partial struct Rect : IEquatable<Rect>
    {
        public Rect(float x, float y, float width, float height) { this.x = x; this.y = y; this.width = width; this.height = height; }
        public Rect(Vector2 position, Vector2 size) { x = position.x; y = position.y; width = size.x; height = size.y; }
        public static Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) { return new Rect(xmin, ymin, xmax - xmin, ymax - ymin); }
        public static Rect zero { get { return new Rect(0f, 0f, 0f, 0f); } }

        public Vector2 position { get { return new Vector2(x, y); } set { x = value.x; y = value.y; } }
        public Vector2 size { get { return new Vector2(width, height); } set { width = value.x; height = value.y; } }
        public Vector2 center
        {
            get { return new Vector2(x + width / 2f, y + height / 2f); }
            set { x = value.x - width / 2f; y = value.y - height / 2f; }
        }
        // Moving an edge keeps the opposite edge where it is.
        public float xMin { get { return x; } set { float oldXMax = xMax; x = value; width = oldXMax - x; } }
        public float yMin { get { return y; } set { float oldYMax = yMax; y = value; height = oldYMax - y; } }
        public float xMax { get { return x + width; } set { width = value - x; } }
        public float yMax { get { return y + height; } set { height = value - y; } }
        public Vector2 min { get { return new Vector2(xMin, yMin); } set { xMin = value.x; yMin = value.y; } }
        public Vector2 max { get { return new Vector2(xMax, yMax); } set { xMax = value.x; yMax = value.y; } }

        // The lower edges are inside, the upper ones outside.
        public bool Contains(Vector2 point) { return point.x >= xMin && point.x < xMax && point.y >= yMin && point.y < yMax; }
        public bool Contains(Vector3 point) { return Contains(new Vector2(point.x, point.y)); }
        public bool Overlaps(Rect other) { return other.xMax > xMin && other.xMin < xMax && other.yMax > yMin && other.yMin < yMax; }

        public static bool operator ==(Rect lhs, Rect rhs) { return lhs.Equals(rhs); }
        public static bool operator !=(Rect lhs, Rect rhs) { return !lhs.Equals(rhs); }
        public bool Equals(Rect other) { return x.Equals(other.x) && y.Equals(other.y) && width.Equals(other.width) && height.Equals(other.height); }
        public override bool Equals(object other) { return other is Rect && Equals((Rect)other); }
        public override int GetHashCode() { return x.GetHashCode() ^ (width.GetHashCode() << 2) ^ (y.GetHashCode() >> 2) ^ (height.GetHashCode() >> 1); }
        public override string ToString() { return ToString("F2"); }
        public string ToString(string format)
        {
            CultureInfo invariant = CultureInfo.InvariantCulture;
            return "(x:" + x.ToString(format, invariant) + ", y:" + y.ToString(format, invariant) + ", width:" + width.ToString(format, invariant)
                + ", height:" + height.ToString(format, invariant) + ")";
        }
    }

    // A 3D ray: its origin and its direction, kept of unit length.
    public struct Ray
    {
        internal Vector3 m_Origin;
        internal Vector3 m_Direction;
        public Ray(Vector3 origin, Vector3 direction) { m_Origin = origin; m_Direction = direction.normalized; }
        public Vector3 origin { get { return m_Origin; } set { m_Origin = value; } }
        public Vector3 direction { get { return m_Direction; } set { m_Direction = value.normalized; } }
        public Vector3 GetPoint(float distance) { return m_Origin + m_Direction * distance; }
        public override string ToString() { return "Origin: " + m_Origin + ", Dir: " + m_Direction; }
        public string ToString(string format) { return "Origin: " + m_Origin.ToString(format) + ", Dir: " + m_Direction.ToString(format); }
    }

    // The points p with Dot(normal, p) + distance == 0.
    public struct Plane
    {
        public Vector3 normal;
        public float distance;

        public Plane(Vector3 inNormal, float d) { normal = inNormal.normalized; distance = d; }
        public Plane(Vector3 inNormal, Vector3 inPoint) { normal = inNormal.normalized; distance = -Vector3.Dot(normal, inPoint); }
        public Plane(Vector3 a, Vector3 b, Vector3 c)
        {
            normal = Vector3.Cross(b - a, c - a).normalized;
            distance = -Vector3.Dot(normal, a);
        }
        public void SetNormalAndPosition(Vector3 inNormal, Vector3 inPoint) { this = new Plane(inNormal, inPoint); }
        public void Set3Points(Vector3 a, Vector3 b, Vector3 c) { this = new Plane(a, b, c); }
        public float GetDistanceToPoint(Vector3 point) { return Vector3.Dot(normal, point) + distance; }
        public bool GetSide(Vector3 point) { return GetDistanceToPoint(point) > 0f; }
        public bool SameSide(Vector3 a, Vector3 b) { return GetSide(a) == GetSide(b); }
        // The distance along the ray to the plane; false (with the distance, or 0 when parallel)
        // when the plane is not ahead of the ray.
        public bool Raycast(Ray ray, out float enter)
        {
            float along = Vector3.Dot(ray.direction, normal);
            float toPlane = -Vector3.Dot(ray.origin, normal) - distance;
            if (Mathf.Approximately(along, 0f))
            {
                enter = 0f;
                return false;
            }
            enter = toPlane / along;
            return enter > 0f;
        }
        public override string ToString() { return "(normal:" + normal + ", distance:" + distance.ToString("F1", CultureInfo.InvariantCulture) + ")"; }
    }
}
