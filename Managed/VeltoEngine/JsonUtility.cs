namespace VeltoEngine
{
    // The engine's calls are ToJson, FromJson and FromJsonOverwrite; these are their short forms.
    public partial class JsonUtility
    {
        public static string ToJson(object obj)
        {
            return ToJson(obj, false);
        }

        public static T FromJson<T>(string json)
        {
            return (T)FromJson(json, typeof(T));
        }
    }
}
