#pragma once

#include "Modules/Networking/MasterServerInterface.h"
#include "Modules/Networking/ServiceAddresses.h"
#include "Tests/Modules/Networking/FakeInterfaceList.h"
#include "Tests/Modules/Networking/NetworkManagerTestSupport.h"
#include "Tests/Modules/Networking/NetworkServiceFakes.h"

// Network managers with a master server client in slot 14, a wall clock the test moves by hand
// and a machine with two private addresses.
namespace NetworkTestSupport
{
inline double s_ServiceNow = 0.0;
inline double ServiceNow()
{
    return s_ServiceNow;
}

class NetworkServicesFixture : public NetworkManagerFixture
{
protected:
    void SetUp() override
    {
        NetworkManagerFixture::SetUp();
        s_ServiceNow = 1000000.0;
        SetServiceClockForTests(&ServiceNow);
        m_Interfaces.Use({ { "192.168.1.5", true }, { "10.0.0.7", true } });
        m_PreviousMasterServer = GetManagerPtrFromContext(kMasterServerInterface);
        m_MasterServer = static_cast<MasterServerInterface*>(
            Object::Produce(kClassIDMasterServerInterface, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_MasterServer, nullptr);
        SetManagerPtrInContext(kMasterServerInterface, m_MasterServer);
    }
    void TearDown() override
    {
        // The managers unregister from the client as they go, so it goes last.
        NetworkManagerFixture::TearDown();
        SetManagerPtrInContext(kMasterServerInterface, m_PreviousMasterServer);
        DestroySingleObject(m_MasterServer);
        SetServiceClockForTests(nullptr);
    }

    // Runs the managers, the master server client and the fakes until the condition holds.
    bool PumpAll(std::initializer_list<NetworkManager*> managers,
        std::initializer_list<NetworkServiceFakes::FakeService*> services, const std::function<bool()>& condition,
        RakNet::TimeMS limit = 2000)
    {
        const RakNet::TimeMS start = RakNet::GetTimeMS();
        while (RakNet::GetTimeMS() - start < limit)
        {
            for (NetworkManager* manager : managers)
                manager->NetworkUpdate();
            m_MasterServer->NetworkUpdate();
            for (NetworkServiceFakes::FakeService* service : services)
                service->Update();
            if (condition())
                return true;
            RakSleep(1);
        }
        return false;
    }

    FakeInterfaceList m_Interfaces;
    Object* m_PreviousMasterServer = nullptr;
    MasterServerInterface* m_MasterServer = nullptr;
};
} // namespace NetworkTestSupport
