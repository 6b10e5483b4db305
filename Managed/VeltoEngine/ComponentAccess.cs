using System;
using System.Collections.Generic;

namespace VeltoEngine
{
    // The registered fast path stores its result in the word just before the address it is given.
    internal struct FastPathResult<T>
    {
        public T result;
        public IntPtr oneFurtherThanResult;
    }

    // Component search by type. Every form goes to the engine's search with its flags: typed array,
    // recursive, include inactive, upward, result list.
    public partial class GameObject
    {
        public unsafe T GetComponent<T>()
        {
            FastPathResult<T> slot = new FastPathResult<T>();
            GetComponentFastPath(typeof(T), new IntPtr(&slot.oneFurtherThanResult));
            return slot.result;
        }
        public Component GetComponent(string type) { return GetComponentByName(type); }
        public bool TryGetComponent<T>(out T component)
        {
            component = GetComponent<T>();
            return (object)component != null;
        }
        public bool TryGetComponent(Type type, out Component component)
        {
            component = GetComponent(type);
            return (object)component != null;
        }
        public T GetComponentInChildren<T>() { return GetComponentInChildren<T>(false); }
        public T GetComponentInChildren<T>(bool includeInactive) { return (T)(object)GetComponentInChildren(typeof(T), includeInactive); }
        public Component GetComponentInChildren(Type type) { return GetComponentInChildren(type, false); }
        public T GetComponentInParent<T>() { return (T)(object)GetComponentInParent(typeof(T)); }
        public T GetComponentInParent<T>(bool includeInactive) { return (T)(object)GetComponentInParent(typeof(T), includeInactive); }
        // The engine's single upward search skips what is inactive; the list search can include it.
        public Component GetComponentInParent(Type type, bool includeInactive)
        {
            if (!includeInactive)
                return GetComponentInParent(type);
            Component[] found = (Component[])GetComponentsInternal(type, false, true, true, true, null);
            return found.Length > 0 ? found[0] : null;
        }

        public Component[] GetComponents(Type type) { return (Component[])GetComponentsInternal(type, false, false, true, false, null); }
        public T[] GetComponents<T>() { return (T[])GetComponentsInternal(typeof(T), true, false, true, false, null); }
        public void GetComponents(Type type, List<Component> results) { GetComponentsInternal(type, false, false, true, false, results); }
        public void GetComponents<T>(List<T> results) { GetComponentsInternal(typeof(T), false, false, true, false, results); }
        public Component[] GetComponentsInChildren(Type type, bool includeInactive = false)
        {
            return (Component[])GetComponentsInternal(type, false, true, includeInactive, false, null);
        }
        public T[] GetComponentsInChildren<T>() { return GetComponentsInChildren<T>(false); }
        public T[] GetComponentsInChildren<T>(bool includeInactive) { return (T[])GetComponentsInternal(typeof(T), true, true, includeInactive, false, null); }
        public void GetComponentsInChildren<T>(bool includeInactive, List<T> results)
        {
            GetComponentsInternal(typeof(T), true, true, includeInactive, false, results);
        }
        public void GetComponentsInChildren<T>(List<T> results) { GetComponentsInChildren<T>(false, results); }
        public Component[] GetComponentsInParent(Type type, bool includeInactive = false)
        {
            return (Component[])GetComponentsInternal(type, false, true, includeInactive, true, null);
        }
        public T[] GetComponentsInParent<T>() { return GetComponentsInParent<T>(false); }
        public T[] GetComponentsInParent<T>(bool includeInactive) { return (T[])GetComponentsInternal(typeof(T), true, true, includeInactive, true, null); }
        public void GetComponentsInParent<T>(bool includeInactive, List<T> results)
        {
            GetComponentsInternal(typeof(T), true, true, includeInactive, true, results);
        }

        public Component AddComponent(Type componentType) { return Internal_AddComponentWithType(componentType); }
        public T AddComponent<T>() where T : Component { return (T)Internal_AddComponentWithType(typeof(T)); }

        public void SendMessage(string methodName, SendMessageOptions options) { SendMessage(methodName, null, options); }
        public void BroadcastMessage(string methodName, SendMessageOptions options) { BroadcastMessage(methodName, null, options); }
        public void SendMessageUpwards(string methodName, SendMessageOptions options) { SendMessageUpwards(methodName, null, options); }
    }

    public partial class Component
    {
        public unsafe T GetComponent<T>()
        {
            FastPathResult<T> slot = new FastPathResult<T>();
            GetComponentFastPath(typeof(T), new IntPtr(&slot.oneFurtherThanResult));
            return slot.result;
        }
        public Component GetComponent(Type type) { return gameObject.GetComponent(type); }
        public bool TryGetComponent<T>(out T component)
        {
            component = GetComponent<T>();
            return (object)component != null;
        }
        public bool TryGetComponent(Type type, out Component component) { return gameObject.TryGetComponent(type, out component); }
        public T GetComponentInChildren<T>() { return gameObject.GetComponentInChildren<T>(false); }
        public T GetComponentInChildren<T>(bool includeInactive) { return gameObject.GetComponentInChildren<T>(includeInactive); }
        public Component GetComponentInChildren(Type type) { return gameObject.GetComponentInChildren(type, false); }
        public Component GetComponentInChildren(Type type, bool includeInactive) { return gameObject.GetComponentInChildren(type, includeInactive); }
        public T GetComponentInParent<T>() { return gameObject.GetComponentInParent<T>(); }
        public T GetComponentInParent<T>(bool includeInactive) { return gameObject.GetComponentInParent<T>(includeInactive); }
        public Component GetComponentInParent(Type type) { return gameObject.GetComponentInParent(type); }
        public Component GetComponentInParent(Type type, bool includeInactive) { return gameObject.GetComponentInParent(type, includeInactive); }

        public Component[] GetComponents(Type type) { return gameObject.GetComponents(type); }
        public T[] GetComponents<T>() { return gameObject.GetComponents<T>(); }
        public void GetComponents(Type type, List<Component> results) { GetComponentsForListInternal(type, results); }
        public void GetComponents<T>(List<T> results) { GetComponentsForListInternal(typeof(T), results); }
        public Component[] GetComponentsInChildren(Type type, bool includeInactive = false) { return gameObject.GetComponentsInChildren(type, includeInactive); }
        public T[] GetComponentsInChildren<T>() { return gameObject.GetComponentsInChildren<T>(false); }
        public T[] GetComponentsInChildren<T>(bool includeInactive) { return gameObject.GetComponentsInChildren<T>(includeInactive); }
        public void GetComponentsInChildren<T>(List<T> results) { gameObject.GetComponentsInChildren<T>(false, results); }
        public void GetComponentsInChildren<T>(bool includeInactive, List<T> results) { gameObject.GetComponentsInChildren<T>(includeInactive, results); }
        public Component[] GetComponentsInParent(Type type, bool includeInactive = false) { return gameObject.GetComponentsInParent(type, includeInactive); }
        public T[] GetComponentsInParent<T>() { return gameObject.GetComponentsInParent<T>(false); }
        public T[] GetComponentsInParent<T>(bool includeInactive) { return gameObject.GetComponentsInParent<T>(includeInactive); }
        public void GetComponentsInParent<T>(bool includeInactive, List<T> results) { gameObject.GetComponentsInParent<T>(includeInactive, results); }

        public string tag { get { return gameObject.tag; } set { gameObject.tag = value; } }

        public void SendMessage(string methodName, SendMessageOptions options) { SendMessage(methodName, null, options); }
        public void BroadcastMessage(string methodName, SendMessageOptions options) { BroadcastMessage(methodName, null, options); }
        public void SendMessageUpwards(string methodName, SendMessageOptions options) { SendMessageUpwards(methodName, null, options); }
    }
}
