using System;
using VeltoEngine;

namespace TestScripts
{
    // The value types' members by their values. Single-precision results of a few operations on
    // values near 1 are within a few units of the last place: 1e-6 unless a row says otherwise.
    public static class ValueTypeChecks
    {
        public static string Vectors()
        {
            var c = new CheckTable();
            c.Same("Vector3.zero", Vector3.zero.ToString(), "(0.0, 0.0, 0.0)");
            c.Near("Vector3.one", Vector3.one, new Vector3(1, 1, 1));
            c.Near("Vector3.up", Vector3.up, new Vector3(0, 1, 0));
            c.Near("Vector3.down", Vector3.down, new Vector3(0, -1, 0));
            c.Near("Vector3.left", Vector3.left, new Vector3(-1, 0, 0));
            c.Near("Vector3.right", Vector3.right, new Vector3(1, 0, 0));
            c.Near("Vector3.forward", Vector3.forward, new Vector3(0, 0, 1));
            c.Near("Vector3.back", Vector3.back, new Vector3(0, 0, -1));
            c.Near("Vector2.one", Vector2.one, new Vector2(1, 1));
            c.Near("Vector2.zero", Vector2.zero, new Vector2(0, 0));
            c.Near("Vector2.up", Vector2.up, new Vector2(0, 1));
            c.Near("Vector2.down", Vector2.down, new Vector2(0, -1));
            c.Near("Vector2.left", Vector2.left, new Vector2(-1, 0));
            c.Near("Vector2.right", Vector2.right, new Vector2(1, 0));
            c.Near("Vector4.zero", Vector4.zero, new Vector4(0, 0, 0, 0));
            c.Near("Vector4.one", Vector4.one, new Vector4(1, 1, 1, 1));

            c.Near("Vector3.magnitude", new Vector3(2, 3, 6).magnitude, 7f);
            c.Near("Vector3.sqrMagnitude", new Vector3(2, 3, 6).sqrMagnitude, 49f);
            c.Near("Vector2.magnitude", new Vector2(3, 4).magnitude, 5f);
            c.Near("Vector4.magnitude", new Vector4(1, 1, 1, 1).magnitude, 2f);
            c.Near("Vector3.normalized", new Vector3(0, 3, 4).normalized, new Vector3(0, 0.6f, 0.8f));
            c.Near("Vector3.zero.normalized", Vector3.zero.normalized, Vector3.zero);
            c.Near("Vector2.zero.normalized", Vector2.zero.normalized, Vector2.zero);
            Vector3 toNormalize = new Vector3(5, 0, 0);
            toNormalize.Normalize();
            c.Near("Vector3.Normalize()", toNormalize, Vector3.right);

            Vector3 indexed = new Vector3(1, 2, 3);
            c.Near("Vector3[2]", indexed[2], 3f);
            indexed[0] = 7;
            c.Near("Vector3[0] set", indexed.x, 7f);
            c.Throws<IndexOutOfRangeException>("Vector3[3]", () => { float unused = indexed[3]; });
            c.Throws<IndexOutOfRangeException>("Vector3[-1] set", () => { Vector3 v = Vector3.zero; v[-1] = 1; });
            c.Throws<IndexOutOfRangeException>("Vector2[2]", () => { float unused = Vector2.one[2]; });
            c.Throws<IndexOutOfRangeException>("Vector4[4]", () => { float unused = Vector4.one[4]; });

            Vector3 a = new Vector3(1, 2, 3), b = new Vector3(4, 5, 6);
            c.Near("Vector3 +", a + b, new Vector3(5, 7, 9));
            c.Near("Vector3 -", b - a, new Vector3(3, 3, 3));
            c.Near("Vector3 * float", a * 2, new Vector3(2, 4, 6));
            c.Near("float * Vector3", 2 * a, new Vector3(2, 4, 6));
            c.Near("Vector3 / float", b / 2, new Vector3(2, 2.5f, 3));
            c.Near("Vector3 unary -", -a, new Vector3(-1, -2, -3));
            c.Near("Vector2 + - * /", (new Vector2(1, 2) + new Vector2(3, 4) - Vector2.one) * 2 / 4, new Vector2(1.5f, 2.5f));
            c.Near("Vector4 + - * /", (-(Vector4.one + Vector4.one) * 3) / 2, new Vector4(-3, -3, -3, -3));
            c.True("Vector3 == within 1e-5", a == a + new Vector3(1e-6f, 0, 0));
            c.False("Vector3 == beyond", a == a + new Vector3(1e-4f, 0, 0));
            c.True("Vector3 !=", a != b);
            c.True("Vector2 ==", new Vector2(1, 1) == Vector2.one);
            c.False("Vector3.Equals exact", a.Equals(a + new Vector3(1e-6f, 0, 0)));

            Vector2 fromThree = new Vector3(1, 2, 3);
            Vector3 fromTwo = new Vector2(1, 2);
            Vector4 fromThreeToFour = new Vector3(1, 2, 3);
            Vector3 fromFour = new Vector4(1, 2, 3, 4);
            Vector2 fourToTwo = new Vector4(1, 2, 3, 4);
            c.Near("Vector3 to Vector2", fromThree, new Vector2(1, 2));
            c.Near("Vector2 to Vector3", fromTwo, new Vector3(1, 2, 0));
            c.Near("Vector3 to Vector4", fromThreeToFour, new Vector4(1, 2, 3, 0));
            c.Near("Vector4 to Vector3", fromFour, new Vector3(1, 2, 3));
            c.Near("Vector4 to Vector2", fourToTwo, new Vector2(1, 2));

            c.Near("Vector3.Lerp", Vector3.Lerp(a, b, 0.5f), new Vector3(2.5f, 3.5f, 4.5f));
            c.Near("Vector3.Lerp clamped", Vector3.Lerp(a, b, 2f), b);
            c.Near("Vector3.Lerp below 0", Vector3.Lerp(a, b, -1f), a);
            c.Near("Vector3.LerpUnclamped", Vector3.LerpUnclamped(a, b, 2f), new Vector3(7, 8, 9));
            c.Near("Vector2.Lerp clamped", Vector2.Lerp(Vector2.zero, Vector2.one, 3f), Vector2.one);
            c.Near("Vector3.MoveTowards step", Vector3.MoveTowards(Vector3.zero, new Vector3(10, 0, 0), 3f), new Vector3(3, 0, 0));
            c.Near("Vector3.MoveTowards arrives", Vector3.MoveTowards(Vector3.zero, new Vector3(1, 0, 0), 3f), new Vector3(1, 0, 0));
            c.Near("Vector2.MoveTowards", Vector2.MoveTowards(Vector2.zero, new Vector2(0, 4), 1f), new Vector2(0, 1));

            // Damped towards 10 over many short frames, it approaches and never passes the target.
            Vector3 current = Vector3.zero, velocity = Vector3.zero, target = new Vector3(10, 0, 0);
            float largest = 0f;
            for (int frame = 0; frame < 200; ++frame)
            {
                current = Vector3.SmoothDamp(current, target, ref velocity, 0.3f, Mathf.Infinity, 0.02f);
                largest = Mathf.Max(largest, current.x);
            }
            c.True("Vector3.SmoothDamp no overshoot", largest <= 10f);
            c.Near("Vector3.SmoothDamp arrives", current, target, 1e-3f);
            Vector2 current2 = Vector2.zero, velocity2 = Vector2.zero;
            for (int frame = 0; frame < 200; ++frame)
                current2 = Vector2.SmoothDamp(current2, new Vector2(0, 5), ref velocity2, 0.2f, Mathf.Infinity, 0.02f);
            c.Near("Vector2.SmoothDamp arrives", current2, new Vector2(0, 5), 1e-3f);

            c.Near("Vector3.Dot", Vector3.Dot(a, b), 32f);
            c.Near("Vector2.Dot", Vector2.Dot(new Vector2(1, 2), new Vector2(3, 4)), 11f);
            c.Near("Vector3.Cross(right, up)", Vector3.Cross(Vector3.right, Vector3.up), Vector3.forward);
            c.Near("Vector3.Cross(a, b)", Vector3.Cross(a, b), new Vector3(-3, 6, -3));
            c.Near("Vector3.Distance", Vector3.Distance(new Vector3(1, 1, 1), new Vector3(3, 4, 7)), 7f);
            c.Near("Vector2.Distance", Vector2.Distance(Vector2.zero, new Vector2(3, 4)), 5f);
            c.Near("Vector3.Angle(right, up)", Vector3.Angle(Vector3.right, Vector3.up), 90f, 1e-4f);
            c.Near("Vector3.Angle(right, right + up)", Vector3.Angle(Vector3.right, Vector3.right + Vector3.up), 45f, 1e-4f);
            c.Near("Vector3.Angle of zero", Vector3.Angle(Vector3.zero, Vector3.up), 0f);
            c.Near("Vector2.Angle", Vector2.Angle(Vector2.right, Vector2.left), 180f, 1e-4f);
            c.Near("Vector3.Project", Vector3.Project(new Vector3(3, 4, 5), Vector3.up * 2), new Vector3(0, 4, 0));
            c.Near("Vector3.Project on zero", Vector3.Project(a, Vector3.zero), Vector3.zero);
            c.Near("Vector3.ProjectOnPlane", Vector3.ProjectOnPlane(new Vector3(3, 4, 5), Vector3.up), new Vector3(3, 0, 5));
            c.Near("Vector3.Reflect", Vector3.Reflect(new Vector3(1, -1, 0), Vector3.up), new Vector3(1, 1, 0));
            c.Near("Vector2.Reflect", Vector2.Reflect(new Vector2(1, -2), Vector2.up), new Vector2(1, 2));
            c.Near("Vector3.Scale", Vector3.Scale(a, b), new Vector3(4, 10, 18));
            Vector3 scaled = a;
            scaled.Scale(new Vector3(2, 0, -1));
            c.Near("Vector3.Scale in place", scaled, new Vector3(2, 0, -3));
            c.Near("Vector3.ClampMagnitude long", Vector3.ClampMagnitude(new Vector3(0, 0, 10), 2f), new Vector3(0, 0, 2));
            c.Near("Vector3.ClampMagnitude short", Vector3.ClampMagnitude(new Vector3(0, 1, 0), 2f), new Vector3(0, 1, 0));
            c.Near("Vector3.Min", Vector3.Min(new Vector3(1, 5, 3), new Vector3(4, 2, 6)), new Vector3(1, 2, 3));
            c.Near("Vector3.Max", Vector3.Max(new Vector3(1, 5, 3), new Vector3(4, 2, 6)), new Vector3(4, 5, 6));
            c.Near("Vector2.Min", Vector2.Min(new Vector2(1, 5), new Vector2(4, 2)), new Vector2(1, 2));
            c.Near("Vector4.Max", Vector4.Max(new Vector4(1, 5, 3, 0), new Vector4(4, 2, 6, -1)), new Vector4(4, 5, 6, 0));

            c.Same("Vector3.ToString", new Vector3(1, 2.5f, 3).ToString(), "(1.0, 2.5, 3.0)");
            c.Same("Vector3.ToString(F2)", new Vector3(1, 2.5f, 3).ToString("F2"), "(1.00, 2.50, 3.00)");
            c.Same("Vector2.ToString", new Vector2(-1, 0.25f).ToString(), "(-1.0, 0.3)");
            c.Same("Vector4.ToString", new Vector4(1, 2, 3, 4).ToString(), "(1.0, 2.0, 3.0, 4.0)");
            c.Same("Vector3 in a string", "at " + new Vector3(1, 2, 3), "at (1.0, 2.0, 3.0)");
            return c.Result();
        }

        public static string Quaternions()
        {
            var c = new CheckTable();
            Quaternion quarterY = Quaternion.Euler(0, 90, 0);
            c.Near("Euler(0, 90, 0) * forward", quarterY * Vector3.forward, Vector3.right);
            c.Near("Euler(0, 90, 0) * right", quarterY * Vector3.right, Vector3.back);
            c.Near("Euler(90, 0, 0) * forward", Quaternion.Euler(90, 0, 0) * Vector3.forward, Vector3.down);
            c.Near("identity * v", Quaternion.identity * new Vector3(1, 2, 3), new Vector3(1, 2, 3));
            c.Near("q * q", quarterY * quarterY, Quaternion.Euler(0, 180, 0));
            c.Near("(q * q) * forward", quarterY * quarterY * Vector3.forward, Vector3.back);
            c.Near("q * Inverse(q)", quarterY * Quaternion.Inverse(quarterY), Quaternion.identity);
            c.True("== of equal rotations", quarterY == Quaternion.AngleAxis(90, Vector3.up));
            c.False("== of different rotations", quarterY == Quaternion.identity);
            c.True("!=", quarterY != Quaternion.identity);
            c.Near("Angle", Quaternion.Angle(Quaternion.identity, quarterY), 90f, 1e-3f);
            c.Near("Angle of equal", Quaternion.Angle(quarterY, quarterY), 0f);
            c.Near("Dot of identity", Quaternion.Dot(Quaternion.identity, Quaternion.identity), 1f);
            c.Near("Dot of a quarter turn", Quaternion.Dot(Quaternion.identity, quarterY), Mathf.Sqrt(0.5f));
            c.Near("RotateTowards step", Quaternion.RotateTowards(Quaternion.identity, quarterY, 30f), Quaternion.Euler(0, 30, 0));
            c.Near("RotateTowards arrives", Quaternion.RotateTowards(Quaternion.identity, quarterY, 120f), quarterY);
            c.Near("eulerAngles get", Quaternion.Euler(0, 90, 0).eulerAngles, new Vector3(0, 90, 0), 1e-3f);
            Quaternion set = Quaternion.identity;
            set.eulerAngles = new Vector3(0, 0, 90);
            c.Near("eulerAngles set", set * Vector3.right, Vector3.up);
            c.Near("normalized", new Quaternion(0, 0, 0, 2).normalized, Quaternion.identity);
            c.Same("ToString", Quaternion.identity.ToString(), "(0.0, 0.0, 0.0, 1.0)");
            return c.Result();
        }

        public static string Colors()
        {
            var c = new CheckTable();
            c.Near("three floats: alpha 1", new Color(0.1f, 0.2f, 0.3f), new Color(0.1f, 0.2f, 0.3f, 1f));
            c.Near("red", Color.red, new Color(1, 0, 0, 1));
            c.Near("green", Color.green, new Color(0, 1, 0, 1));
            c.Near("blue", Color.blue, new Color(0, 0, 1, 1));
            c.Near("white", Color.white, new Color(1, 1, 1, 1));
            c.Near("black", Color.black, new Color(0, 0, 0, 1));
            c.Near("yellow", Color.yellow, new Color(1, 0.921568632f, 0.0156862754f, 1));
            c.Near("cyan", Color.cyan, new Color(0, 1, 1, 1));
            c.Near("magenta", Color.magenta, new Color(1, 0, 1, 1));
            c.Near("gray", Color.gray, new Color(0.5f, 0.5f, 0.5f, 1));
            c.Near("grey", Color.grey, Color.gray);
            c.Near("clear", Color.clear, new Color(0, 0, 0, 0));

            Color x = new Color(0.5f, 0.25f, 1f, 1f), y = new Color(0.25f, 0.25f, 0.5f, 0.5f);
            c.Near("+", x + y, new Color(0.75f, 0.5f, 1.5f, 1.5f));
            c.Near("-", x - y, new Color(0.25f, 0f, 0.5f, 0.5f));
            c.Near("* Color", x * y, new Color(0.125f, 0.0625f, 0.5f, 0.5f));
            c.Near("* float", x * 2, new Color(1f, 0.5f, 2f, 2f));
            c.Near("float *", 2 * x, new Color(1f, 0.5f, 2f, 2f));
            c.Near("/ float", x / 2, new Color(0.25f, 0.125f, 0.5f, 0.5f));
            c.True("== within 1e-5", x == x + new Color(1e-6f, 0, 0, 0));
            c.True("!=", x != y);
            c.Near("Lerp", Color.Lerp(Color.black, Color.white, 0.5f), new Color(0.5f, 0.5f, 0.5f, 1));
            c.Near("Lerp clamped", Color.Lerp(Color.black, Color.white, 4f), Color.white);
            c.Near("LerpUnclamped", Color.LerpUnclamped(Color.clear, new Color(0.5f, 0, 0, 0), 2f), new Color(1, 0, 0, 0));
            c.Near("grayscale", new Color(1, 1, 1).grayscale, 1f);
            c.Near("grayscale of red", Color.red.grayscale, 0.299f);
            // The engine's sRGB curve: 0 and 1 stay, the middle of the gamma range is darker in linear.
            c.Near("linear of white", Color.white.linear, Color.white, 1e-5f);
            c.Near("linear of half", new Color(0.5f, 0.5f, 0.5f, 0.5f).linear, new Color(0.214f, 0.214f, 0.214f, 0.5f), 1e-3f);
            c.Near("gamma of linear half", new Color(0.214041f, 0, 1, 0.25f).gamma, new Color(0.5f, 0, 1, 0.25f), 1e-3f);

            Color32 bytes = new Color(1, 0.5f, 0, 1);
            c.Same("Color to Color32", bytes.ToString(), "RGBA(255, 127, 0, 255)");
            Color32 clamped = new Color(2, -1, 0.999f, 0);
            c.Same("Color to Color32 clamps", clamped.ToString(), "RGBA(255, 0, 254, 0)");
            Color back = new Color32(255, 51, 0, 102);
            c.Near("Color32 to Color", back, new Color(1, 0.2f, 0, 0.4f));
            c.Same("Color32.Lerp", Color32.Lerp(new Color32(0, 0, 0, 0), new Color32(200, 100, 50, 255), 0.5f).ToString(),
                "RGBA(100, 50, 25, 127)");
            Vector4 asVector = Color.red;
            c.Near("Color to Vector4", asVector, new Vector4(1, 0, 0, 1));
            c.Near("Color[2]", x[2], 1f);
            c.Throws<IndexOutOfRangeException>("Color[4]", () => { float unused = Color.red[4]; });
            c.Same("ToString", Color.red.ToString(), "RGBA(1.000, 0.000, 0.000, 1.000)");
            return c.Result();
        }

        public static string Matrices()
        {
            var c = new CheckTable();
            Matrix4x4 identity = Matrix4x4.identity;
            c.Near("identity[0, 0]", identity[0, 0], 1f);
            c.Near("identity[1, 0]", identity[1, 0], 0f);
            c.Near("identity[15]", identity[15], 1f);
            c.True("identity.isIdentity", identity.isIdentity);
            c.Near("zero[2, 3]", Matrix4x4.zero[2, 3], 0f);
            c.Near("zero row 3", Matrix4x4.zero.GetRow(3), Vector4.zero);

            Matrix4x4 move = Matrix4x4.TRS(new Vector3(1, 2, 3), Quaternion.identity, Vector3.one);
            Matrix4x4 turn = Matrix4x4.TRS(Vector3.zero, Quaternion.Euler(0, 90, 0), Vector3.one);
            Matrix4x4 scale = Matrix4x4.Scale(new Vector3(2, 2, 2));
            c.Near("column 3 of a translation", move.GetColumn(3), new Vector4(1, 2, 3, 1));
            c.Near("row 0 of a translation", move.GetRow(0), new Vector4(1, 0, 0, 1));
            c.Near("[0, 3] is row 0, column 3", move[0, 3], 1f);
            c.Near("[12] is column 3's first", move[12], 1f);
            Matrix4x4 written = Matrix4x4.zero;
            written[1, 2] = 5;
            c.Near("[1, 2] set lands at 9", written[9], 5f);
            written.SetRow(3, new Vector4(1, 2, 3, 4));
            c.Near("SetRow", written.GetColumn(2), new Vector4(0, 5, 0, 3));
            written.SetColumn(0, new Vector4(9, 8, 7, 6));
            c.Near("SetColumn", written.GetRow(0), new Vector4(9, 0, 0, 0));
            c.Throws<IndexOutOfRangeException>("[16]", () => { float unused = Matrix4x4.identity[16]; });

            c.True("identity * m", identity * move == move);
            c.Near("(move * turn) point", (move * turn).MultiplyPoint(Vector3.forward), new Vector3(2, 2, 3));
            c.Near("(turn * move) point", (turn * move).MultiplyPoint(Vector3.zero), new Vector3(3, 2, -1));
            c.Near("(scale * move) vector", (scale * move) * new Vector4(0, 0, 0, 1), new Vector4(2, 4, 6, 1));
            c.Near("MultiplyPoint3x4", move.MultiplyPoint3x4(new Vector3(1, 1, 1)), new Vector3(2, 3, 4));
            c.Near("MultiplyVector ignores translation", move.MultiplyVector(new Vector3(1, 1, 1)), new Vector3(1, 1, 1));
            c.Near("MultiplyVector turns", turn.MultiplyVector(Vector3.forward), Vector3.right);
            // A projection divides by w; the affine forms do not.
            Matrix4x4 perspective = Matrix4x4.identity;
            perspective[3, 2] = 1;
            perspective[3, 3] = 0;
            c.Near("MultiplyPoint divides by w", perspective.MultiplyPoint(new Vector3(2, 4, 2)), new Vector3(1, 2, 1));
            c.Near("MultiplyPoint3x4 does not", perspective.MultiplyPoint3x4(new Vector3(2, 4, 2)), new Vector3(2, 4, 2));
            return c.Result();
        }

        public static string Shapes()
        {
            var c = new CheckTable();
            Bounds box = new Bounds(new Vector3(1, 1, 1), new Vector3(2, 4, 6));
            c.Near("Bounds.size", box.size, new Vector3(2, 4, 6));
            c.Near("Bounds.extents", box.extents, new Vector3(1, 2, 3));
            c.Near("Bounds.min", box.min, new Vector3(0, -1, -2));
            c.Near("Bounds.max", box.max, new Vector3(2, 3, 4));
            Bounds grown = box;
            grown.Encapsulate(new Vector3(5, 0, 0));
            c.Near("Encapsulate point min", grown.min, new Vector3(0, -1, -2));
            c.Near("Encapsulate point max", grown.max, new Vector3(5, 3, 4));
            Bounds joined = box;
            joined.Encapsulate(new Bounds(new Vector3(-3, 0, 0), Vector3.one));
            c.Near("Encapsulate bounds min", joined.min, new Vector3(-3.5f, -1, -2));
            Bounds expanded = box;
            expanded.Expand(2f);
            c.Near("Expand(float)", expanded.size, new Vector3(4, 6, 8));
            expanded.Expand(new Vector3(0, 2, 0));
            c.Near("Expand(Vector3)", expanded.size, new Vector3(4, 8, 8));
            c.True("Intersects overlapping", box.Intersects(new Bounds(new Vector3(2.5f, 1, 1), Vector3.one)));
            c.True("Intersects touching", box.Intersects(new Bounds(new Vector3(3, 1, 1), new Vector3(2, 2, 2))));
            c.False("Intersects apart", box.Intersects(new Bounds(new Vector3(4, 1, 1), Vector3.one)));
            c.True("Contains", box.Contains(new Vector3(1.5f, 2, -1)));
            c.False("Contains outside", box.Contains(new Vector3(2.5f, 0, 0)));

            Rect rect = new Rect(1, 2, 4, 6);
            c.Near("Rect.xMin", rect.xMin, 1f);
            c.Near("Rect.yMin", rect.yMin, 2f);
            c.Near("Rect.xMax", rect.xMax, 5f);
            c.Near("Rect.yMax", rect.yMax, 8f);
            c.Near("Rect.center", rect.center, new Vector2(3, 5));
            c.Near("Rect.size", rect.size, new Vector2(4, 6));
            Rect moved = rect;
            moved.xMin = 0;
            c.Near("xMin set keeps xMax", moved.xMax, 5f);
            c.Near("xMin set widens", moved.width, 5f);
            c.True("Contains inside", rect.Contains(new Vector2(2, 3)));
            c.True("Contains lower edge", rect.Contains(new Vector2(1, 2)));
            c.False("Contains upper edge", rect.Contains(new Vector2(5, 8)));
            c.True("Overlaps", rect.Overlaps(new Rect(4, 7, 2, 2)));
            c.False("Overlaps touching", rect.Overlaps(new Rect(5, 2, 2, 2)));
            c.True("MinMaxRect", Rect.MinMaxRect(1, 2, 5, 8) == rect);

            Ray ray = new Ray(new Vector3(1, 0, 0), new Vector3(0, 0, 2));
            c.Near("Ray direction normalized", ray.direction, Vector3.forward);
            c.Near("Ray.GetPoint", ray.GetPoint(3), new Vector3(1, 0, 3));

            Plane ground = new Plane(Vector3.up, Vector3.zero);
            float enter;
            c.True("Plane.Raycast down hits", ground.Raycast(new Ray(new Vector3(0, 5, 0), Vector3.down), out enter));
            c.Near("Plane.Raycast distance", enter, 5f);
            c.False("Plane.Raycast up misses", ground.Raycast(new Ray(new Vector3(0, 5, 0), Vector3.up), out enter));
            c.False("Plane.Raycast parallel misses", ground.Raycast(new Ray(new Vector3(0, 5, 0), Vector3.right), out enter));
            c.Near("parallel distance 0", enter, 0f);
            Plane raised = new Plane(Vector3.up, 2f);
            c.True("GetSide above", raised.GetSide(new Vector3(0, -1, 0)));
            c.False("GetSide below", raised.GetSide(new Vector3(0, -3, 0)));
            c.Near("GetDistanceToPoint", raised.GetDistanceToPoint(new Vector3(7, 1, 7)), 3f);
            return c.Result();
        }
    }
}
