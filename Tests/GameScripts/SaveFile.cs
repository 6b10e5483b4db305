using System;
using System.Collections.Generic;
using System.IO;
using System.Linq;
using VeltoEngine;

// Saves a few rolls and a time stamp to a file under the persistent data path and reads them back.
public class SaveFile : MonoBehaviour
{
    [Serializable]
    class SaveData
    {
        public List<float> rolls = new List<float>();
        public string id;
        public DateTime savedAt;
    }

    void Start()
    {
        var random = new System.Random(1234);
        var data = new SaveData();
        for (int i = 0; i < 5; i++)
            data.rolls.Add((float)Math.Round(random.NextDouble() * 100.0, 2));
        data.id = Guid.NewGuid().ToString();
        data.savedAt = DateTime.Now;

        string folder = Path.Combine(Application.persistentDataPath, "saves");
        Directory.CreateDirectory(folder);
        string path = Path.Combine(folder, "slot1.txt");
        var lines = new List<string> { data.id, data.savedAt.Ticks.ToString() };
        lines.AddRange(data.rolls.Select(roll => roll.ToString(System.Globalization.CultureInfo.InvariantCulture)));
        File.WriteAllLines(path, lines.ToArray());

        string[] read = File.ReadAllLines(path);
        var readRolls = read.Skip(2).Select(text => float.Parse(text, System.Globalization.CultureInfo.InvariantCulture)).ToList();
        bool equal = read[0] == data.id && long.Parse(read[1]) == data.savedAt.Ticks && readRolls.SequenceEqual(data.rolls);
        Debug.Log("SaveFile: " + (equal ? "read back equal" : "read back different") + ", best roll " + readRolls.Max()
                  + ", files " + Directory.GetFiles(folder).Length);
    }
}
