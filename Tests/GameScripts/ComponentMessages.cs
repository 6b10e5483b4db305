using VeltoEngine;

// Finds its components by type, adds one, and talks to them by message.
public class ComponentMessages : MonoBehaviour
{
    public class Health : MonoBehaviour
    {
        public int points = 10;
        void TakeDamage(int amount) { points -= amount; }
    }

    void Start()
    {
        Transform own = GetComponent<Transform>();
        Health health = gameObject.AddComponent<Health>();
        SendMessage("TakeDamage", 3);
        GameObject child = new GameObject("Child");
        child.transform.SetParent(transform, false);
        Health childHealth = child.AddComponent<Health>();
        BroadcastMessage("TakeDamage", 1);
        Health found;
        bool hasHealth = TryGetComponent(out found);
        Debug.Log("ComponentMessages: transform " + (own == transform) + ", camera " + (GetComponent<Camera>() == null ? "none" : "some")
                  + ", health " + health.points + " and " + childHealth.points + ", found " + hasHealth
                  + ", in children " + GetComponentsInChildren<Health>().Length);
        Destroy(child);
    }
}
