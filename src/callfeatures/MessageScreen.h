#pragma once

#include "callfeatures/ScreenHandler.h"
#include "common/KeyCodes.h"

/// What is the same for every message screen, whatever its context.
class MessageScreenBase {
protected:
    /// A missing context is logged under `name`, when one is given.
    explicit MessageScreenBase(const char* name = nullptr) : m_name(name) {}

    int RefuseMissingContext() const;
    static int HangUpAll();
    static int GoBack();
    static bool IsBackKey(uint32_t key) { return key == KEY_CODE_CANCEL || key == KEY_CODE_FUNC_1; }
    static bool IsEnterKey(uint32_t key) { return key == KEY_CODE_OK || key == KEY_CODE_FUNC_4; }

private:
    const char* m_name;
};

/// The handler of a screen for text or voice messages. On each, putting the handset down ends the calls.
template <class Handler, PlainRecord Context>
class MessageScreen : public ScreenHandler<Handler, Context>, protected MessageScreenBase {
public:
    int OnKeyDown(uint32_t key, const Context* context) override {
        if (!context)
            return RefuseMissingContext();
        return key == KEY_CODE_HOOK ? HangUpAll() : OnKey(key, *context);
    }

protected:
    using MessageScreenBase::MessageScreenBase;

private:
    virtual int OnKey(uint32_t key, const Context& context) = 0;
};
