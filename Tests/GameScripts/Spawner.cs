using System.Collections;
using System.Collections.Generic;
using System.Linq;
using VeltoEngine;

// Spawns a wave from a template, lets some of it expire, and counts what is left.
public class Spawner : MonoBehaviour
{
    public class Enemy : MonoBehaviour { }

    public int count = 5;
    public int expiring = 3;

    IEnumerator Start()
    {
        GameObject template = new GameObject("Enemy");
        template.AddComponent<Enemy>();
        var spawned = new List<GameObject>();
        for (int i = 0; i < count; i++)
            spawned.Add(Instantiate(template, new Vector3(i * 2f, 0f, 0f), Quaternion.identity));
        for (int i = 0; i < expiring; i++)
            Destroy(spawned[i], 0.2f);
        Destroy(template);
        yield return new WaitForSeconds(0.5f);
        int alive = spawned.Count(enemy => enemy != null);
        Debug.Log("Spawner: spawned " + spawned.Count + ", alive " + alive + ", found " + FindObjectsOfType<Enemy>().Length
                  + ", first alive at " + spawned.First(enemy => enemy).transform.position);
    }
}
