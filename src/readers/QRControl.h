#pragma once

#include "platform/util/Singleton.h"

/// Where a host hands in the QR codes that it has read. They are only printed.
class QRControl : public Singleton<QRControl> {
public:
    /// A length of 0 stands for the text's own. Returns 0.
    int Process(const char* data, int length);
};

inline QRControl* GetQRControlInstance() {
    return QRControl::GetInstance();
}
