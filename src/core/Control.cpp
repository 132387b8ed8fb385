#include "core/Control.h"

// TODO(core): the model's controller, start-up and dispatch

namespace {
CControl* g_control = nullptr;
}

CControl* CControl::GetInstance() {
    if (!g_control)
        g_control = new CControl;
    return g_control;
}

void CControl::ReleaseInstance() {
    delete g_control;
    g_control = nullptr;
}

int CControl::Init(void*, int, int) {
    return 0;
}

int CControl::OnMessage(uint32_t, uint32_t, uint32_t, void*, int) {
    return 0;
}

int CControl::AddExternalMsg(uint32_t msg, uint32_t wParam, uint32_t lParam, const void* data, int len) {
    return AddMsg(msg, wParam, lParam, data, len);
}
