#include "HandlerStation.h"

#include "common/messages/Screen.h"

namespace {

class Listener : public CDlg {
public:
    Listener(DialogId id, std::vector<std::string>& told) : CDlg(id), m_told(told) {}

    void OnMessage(uint32_t msg, uint32_t wParam, uint32_t /*lParam*/, const void* data) override {
        if (msg == MSG_INFO_SHOW_MSGBOX)
            m_told.emplace_back(static_cast<const char*>(data));
        else if (msg == MSG_INFO_ACD_STATE)
            m_told.push_back(Format("state %u", wParam));
    }

private:
    std::vector<std::string>& m_told;
};

}  // namespace

void HandlerStation::OpenScreen(DialogId id) {
    GetUIManage()->AddDlgToList(std::make_unique<Listener>(id, told));
}
