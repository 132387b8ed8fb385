#include "management/FloorRelease.h"

#include <string>

#include "calls/ZolpCallControl.h"
#include "doors/LiftControl.h"
#include "management/DclientControl.h"

void FloorRelease::OnOpened() {
    if (m_released.exchange(true))
        return;
    const std::string name = CZolpCallControl::GetInstance()->GetDisplayName(m_request.PerID).value_or("");
    CDclientControl* client = CDclientControl::GetInstance();
    if (!GetLiftControl()->GetCloudLiftEnabled())
        client->CheckSendLiftData(name, m_request.LiftFloors, "", "");
    else if (m_user)
        client->CheckSendLiftData(name, m_user->LiftFloorNum, m_user->ElevatorAccess, m_user->PerID);
}
