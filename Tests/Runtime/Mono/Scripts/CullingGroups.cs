using System.Text;
using VeltoEngine;

namespace TestScripts
{
    // A managed culling group whose state changes are written down as "index:visible/band" with
    // "+" for a sphere that became visible and "-" for one that became invisible.
    public static class CullingGroupEvents
    {
        static readonly StringBuilder s_Log = new StringBuilder();

        public static CullingGroup Listening()
        {
            s_Log.Length = 0;
            CullingGroup group = new CullingGroup();
            group.onStateChanged = Record;
            return group;
        }

        public static CullingGroup Silent()
        {
            return new CullingGroup();
        }

        static void Record(CullingGroupEvent sphere)
        {
            if (s_Log.Length > 0)
                s_Log.Append(' ');
            s_Log.Append(sphere.index).Append(':').Append(sphere.isVisible ? 1 : 0).Append('/').Append(sphere.currentDistance);
            if (sphere.hasBecomeVisible)
                s_Log.Append('+');
            if (sphere.hasBecomeInvisible)
                s_Log.Append('-');
            s_Log.Append(" was ").Append(sphere.previousDistance);
        }

        public static string Log()
        {
            return s_Log.ToString();
        }
    }
}
