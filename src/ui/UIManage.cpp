#include "ui/UIManage.h"

#include "platform/device/Device.h"
#include "platform/util/Log.h"
#include "ui/FontManage.h"
#include "ui/Language.h"
#include "ui/UIStatus.h"

AbsentScreens::~AbsentScreens() = default;

CUIManage::CUIManage() = default;

CUIManage::~CUIManage() {
    DelAllDlg();
    DelAllTmpDlg();
}

int CUIManage::Init(void* hostBuffer, int xRes, int yRes, MessageHandler post, DataHandler getData) {
    if (int64_t{xRes} * yRes / 8 > kFrameBytes) {
        kt_log_err("[%s-%s-%d] a display of %d by %d pixels does not fit the frame", KT_HERE, xRes, yRes);
        return -1;
    }
    m_dc = GetDotDC();
    m_status = GetUIStatusInstance();
    m_hostBuffer = hostBuffer;
    if (!m_dc || !m_status)
        return -1;
    m_dc->Init(m_frame.data(), xRes, yRes);
    m_status->Init();
    m_post = post;
    m_getData = getData;
    ReloadLanguage();
    CIconManage::GetInstance()->Init();

    Dialog idle = GetIdleDlg();
    if (!InitFullScreen(idle))
        return -1;
    m_stack.push_back(std::move(idle));
    ShowWindow();
    return 0;
}

void CUIManage::ShowVersion() {
    kt_log_info("Init %s, Version %s, Build at %s %s", "UI", "1.0.0.1", __DATE__, __TIME__);
}

int CUIManage::ReloadLanguage() {
    CLanguage::GetInstance()->Init();
    CFontManage::GetInstance()->Init();
    return 0;
}

int CUIManage::ProcessMsg(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data) {
    if (!Top())
        return 0;
    switch (ClassOf(msg)) {
    case MessageClass::KeyDown:
        OnButton(wParam);
        break;
    case MessageClass::KeyUp:
        OnKeyUp(wParam);
        break;
    case MessageClass::Timer:
        DelAllTmpDlg();
        Top()->OnTimer(wParam);
        m_status->OnTimer(wParam);
        break;
    case MessageClass::DialogRequest:
        OnCtrl(msg, wParam, lParam, data);
        break;
    default:
        Top()->ProcessMsg(msg, wParam, lParam, data);
    }
    ShowWindow();
    return 0;
}

void CUIManage::ShowWindow() {
    if (!Top())
        return;
    Top()->ShowWindow();
    if (m_hostBuffer) {
        FlushBuffer();
        devctrl_refresh_lcd();
    }
}

void CUIManage::FlushBuffer() {
    if (m_hostBuffer)
        std::memcpy(m_hostBuffer, m_frame.data(), m_frame.size());
}

int CUIManage::GetData(int category, int id, void* buffer) const {
    return m_getData ? m_getData(category, id, buffer) : -1;
}

int CUIManage::PostMsg(uint32_t msg, uint32_t wParam, uint32_t lParam, void* data, int len) const {
    return m_post ? m_post(msg, wParam, lParam, data, len) : -1;
}
