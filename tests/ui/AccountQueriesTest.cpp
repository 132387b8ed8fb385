#include "common/items/Account.h"
#include "support/SipPeer.h"
#include "ui/Dlg.h"

namespace {

class AccountQueries : public CallStation {
protected:
    static std::vector<bool> Available() {
        return {CDlg::IsAccountAvailable(0), CDlg::IsAccountAvailable(1), CDlg::IsAccountAvailable(3),
                CDlg::IsExistAvailableAccount()};
    }
};

TEST_F(AccountQueries, AnAccountIsAvailableWhileItIsRegistered) {
    EXPECT_THAT(Available(), ElementsAre(true, false, false, true));
    sip.Register(1);
    item::kRegistrationState[0].Set(kAccountRegistering);
    EXPECT_THAT(Available(), ElementsAre(false, true, false, true));
    item::kRegistrationState[1].Set(kAccountRegistering);
    EXPECT_THAT(Available(), ElementsAre(false, false, false, false));
    EXPECT_FALSE(Logged("DATA_ID_ACCOUNT_LIST failed."));
}

}  // namespace
