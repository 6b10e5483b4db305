#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <vector>

enum RuntimeInitializeLoadType
{
    kRuntimeInitializeAfterSceneLoad = 0,
    kRuntimeInitializeBeforeSceneLoad = 1
};

// The static methods scripts marked to run by themselves at game start (context slot 19), collected
// at build time: which classes hold them and the four lists that order them. They run around the
// first scene only: before its objects wake and after.
class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager)

public:
    struct ClassInfo
    {
        DECLARE_SERIALIZE(ClassInfo)
        int m_AssemblyNameIndex = 0;
        int m_NamespaceIndex = 0;
        VeltoStr m_ClassName;
        int m_NumOfMethods = 0;
        int m_MethodIndex = 0;
        bool m_IsVeltoClass = false;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    struct ClassMethodInfo
    {
        DECLARE_SERIALIZE(ClassMethodInfo)
        int m_ClassIndex = 0;
        VeltoStr m_MethodName;
        int m_OrderNumber = 0;

        template<class TransferFunction>
        void Transfer(TransferFunction& transfer);
    };

    RuntimeInitializeOnLoadManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~RuntimeInitializeOnLoadManager() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The engine's own methods of the phase run before the game's.
    void ExecuteInitializeOnLoad(RuntimeInitializeLoadType loadType);
    // Taken by value: a method may not disturb the list it is run from.
    void ExecuteInitializeOnLoad(std::vector<int> order);

    static void InitializeClass();
    static void CleanupClass();

    std::vector<VeltoStr> m_AssemblyNames;
    std::vector<VeltoStr> m_NamespaceNames;
    std::vector<ClassInfo> m_ClassInfos;
    std::vector<ClassMethodInfo> m_ClassMethodInfos;
    std::vector<int> m_BeforeVeltoMethodExecutionOrders;
    std::vector<int> m_AfterVeltoMethodExecutionOrders;
    std::vector<int> m_BeforeMethodExecutionOrders;
    std::vector<int> m_AfterMethodExecutionOrders;

private:
    // Skips, silently, records that lead to no method here: an index out of range, an assembly
    // not loaded, a class or method that is gone.
    void ExecuteMethod(int methodInfoIndex) const;
};

RuntimeInitializeOnLoadManager& GetRuntimeInitializeOnLoadManager();
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManagerPtr();
void RegisterClass_RuntimeInitializeOnLoadManager();

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_AssemblyNameIndex, "m_AssemblyNameIndex");
    transfer.Transfer(m_NamespaceIndex, "m_NamespaceIndex");
    transfer.Align();
    transfer.Transfer(m_ClassName, "m_ClassName");
    transfer.Align();
    transfer.Transfer(m_NumOfMethods, "m_NumOfMethods");
    transfer.Transfer(m_MethodIndex, "m_MethodIndex");
    transfer.Align();
    transfer.Transfer(m_IsVeltoClass, "m_IsVeltoClass");
    transfer.Align();
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassMethodInfo::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ClassIndex, "m_ClassIndex");
    transfer.Transfer(m_MethodName, "m_MethodName");
    transfer.Align();
    transfer.Transfer(m_OrderNumber, "m_OrderNumber");
    transfer.Align();
}

template<class TransferFunction>
void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    transfer.Transfer(m_NamespaceNames, "m_NamespaceNames");
    transfer.Align();
    transfer.Transfer(m_ClassInfos, "m_ClassInfos");
    transfer.Align();
    transfer.Transfer(m_ClassMethodInfos, "m_ClassMethodInfos");
    transfer.Align();
    transfer.Transfer(m_BeforeVeltoMethodExecutionOrders, "m_BeforeVeltoMethodExecutionOrders");
    transfer.Transfer(m_AfterVeltoMethodExecutionOrders, "m_AfterVeltoMethodExecutionOrders");
    transfer.Transfer(m_BeforeMethodExecutionOrders, "m_BeforeMethodExecutionOrders");
    transfer.Transfer(m_AfterMethodExecutionOrders, "m_AfterMethodExecutionOrders");
    transfer.Align();
    transfer.Align();
}
