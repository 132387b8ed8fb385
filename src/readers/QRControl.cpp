#include "readers/QRControl.h"

#include <cstdio>

#include "platform/util/Text.h"

int QRControl::Process(const char* data, int length) {
    const std::string text(length == 0 ? OrEmpty(data) : TextOf(data, length));
    std::fputs(Format("New QR Data:%s\n", text.c_str()).c_str(), stdout);
    return 0;
}
