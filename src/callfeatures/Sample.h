#pragma once

#include "callfeatures/ScreenHandler.h"

struct NoContext {};

/// The least that a handler does, as a pattern for a new screen's: putting the handset down ends the calls.
class CSample : public ScreenHandler<CSample, NoContext> {
public:
    int OnKeyDown(uint32_t key, const NoContext* context) override;
};
