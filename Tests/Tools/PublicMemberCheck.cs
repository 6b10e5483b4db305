using System;
using System.Collections.Generic;
using System.Linq;
using System.Reflection;

// Lists the registered calls of an assembly that no public member stands for: each internal call
// named INTERNAL_CALL_Name, INTERNAL_get_name or INTERNAL_set_name whose type (or a type derived
// from it) has no public method or property of that name. A helper's name may carry its type's
// prefix ("Type_CUSTOM_INTERNAL_Name") or an "Internal" suffix; helpers named Internal_ are left
// out, being parts of several members. One "Type.Call" a line, sorted.
public static class PublicMemberCheck
{
    const BindingFlags kDeclared = BindingFlags.Public | BindingFlags.NonPublic | BindingFlags.Instance
        | BindingFlags.Static | BindingFlags.DeclaredOnly;
    const BindingFlags kPublic = BindingFlags.Public | BindingFlags.Instance | BindingFlags.Static;

    static string MemberName(string call)
    {
        string name;
        if (call.StartsWith("INTERNAL_CALL_"))
            name = call.Substring("INTERNAL_CALL_".Length);
        else if (call.StartsWith("INTERNAL_get_") || call.StartsWith("INTERNAL_set_"))
            name = call.Substring("INTERNAL_get_".Length);
        else
            return null;
        int custom = name.IndexOf("_CUSTOM_INTERNAL_", StringComparison.Ordinal);
        if (custom >= 0)
            name = name.Substring(custom + "_CUSTOM_INTERNAL_".Length);
        if (name.EndsWith("_Internal"))
            name = name.Substring(0, name.Length - "_Internal".Length);
        else if (name.EndsWith("Internal") && name.Length > "Internal".Length)
            name = name.Substring(0, name.Length - "Internal".Length);
        return name;
    }

    static bool HasPublicMember(IEnumerable<Type> types, string name)
    {
        foreach (Type type in types)
        {
            if (type.GetMethods(kPublic).Any(method => method.Name == name))
                return true;
            if (type.GetProperties(kPublic).Any(property => property.Name == name))
                return true;
        }
        return false;
    }

    public static int Main(string[] arguments)
    {
        Assembly assembly = Assembly.LoadFrom(arguments[0]);
        Type[] types = assembly.GetTypes();
        var uncovered = new List<string>();
        foreach (Type type in types)
        {
            Type[] family = types.Where(other => other == type || other.IsSubclassOf(type)).ToArray();
            foreach (MethodInfo method in type.GetMethods(kDeclared))
            {
                if ((method.GetMethodImplementationFlags() & MethodImplAttributes.InternalCall) == 0)
                    continue;
                string name = MemberName(method.Name);
                if (name == null || name.StartsWith("Internal_"))
                    continue;
                if (!HasPublicMember(family, name))
                    uncovered.Add(type.FullName + "." + method.Name);
            }
        }
        foreach (string call in uncovered.Distinct().OrderBy(call => call, StringComparer.Ordinal))
            Console.WriteLine(call);
        return 0;
    }
}
