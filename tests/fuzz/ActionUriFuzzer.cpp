#include "common/items/ActionUrl.h"
#include "common/messages/Web.h"
#include "fuzz/FuzzTarget.h"

void Prepare() {
    item::kHttpOpenEnabled.Set(1);
    item::kHttpOpenUser.Set("api");
    item::kHttpOpenPassword.Set("secret");
}

void Feed(FuzzedDevice& device, FuzzInput input) {
    device.Receive(MSG_W2P_ACTION_URI, 0, 0, input.Rest());
    device.Advance(100ms);
}
