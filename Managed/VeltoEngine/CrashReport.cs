using System;

namespace VeltoEngine
{
    // The crash reports the player kept from earlier runs. This player keeps none, so the list is
    // always empty, but scripts written against it run unchanged.
    public sealed partial class CrashReport
    {
        readonly string m_Id;
        public readonly DateTime time;
        public readonly string text;

        CrashReport(string id, DateTime reportTime, string reportText)
        {
            m_Id = id;
            time = reportTime;
            text = reportText;
        }

        public static CrashReport[] reports
        {
            get
            {
                string[] ids = GetReports();
                CrashReport[] result = new CrashReport[ids.Length];
                DateTime epoch = new DateTime(1970, 1, 1, 0, 0, 0, DateTimeKind.Utc);
                for (int index = 0; index < ids.Length; ++index)
                {
                    double seconds;
                    string reportText;
                    GetReportData(ids[index], out seconds, out reportText);
                    result[index] = new CrashReport(ids[index], epoch.AddSeconds(seconds), reportText);
                }
                return result;
            }
        }

        public static CrashReport lastReport
        {
            get
            {
                CrashReport[] all = reports;
                return all.Length == 0 ? null : all[all.Length - 1];
            }
        }

        public static void RemoveAll()
        {
            foreach (CrashReport report in reports)
                report.Remove();
        }

        public void Remove()
        {
            RemoveReport(m_Id);
        }
    }
}
