#pragma once

#include <cstdint>
#include <memory>

#include "ui/Dlg.h"

struct CALL_DATA;
struct CONTACT_DATA_T;
struct DIAL_DATA;
struct DOOR_KEY_T;
struct GROUP_DATA_T;
struct SEARCH_CONTACT_DATA_T;
struct SEARCH_REMOTE_CONTACT_DATA_T;
struct SMS_DETAIL_T;

/// The dialog manager's openers and factories for the screens that this model does not have. They do nothing; the
/// manager of a model that has such a screen overrides them.
class AbsentScreens {
public:
    virtual ~AbsentScreens();

    // clang-format off
#define OPENER(name, parameters) virtual int name parameters { return 0; }
#define PLAIN_REQUEST(id, name) OPENER(name, ())
#define HANDLER(name) virtual void name(uint32_t, uint32_t, const void*) {}
#define REQUEST(id, name) HANDLER(name)
#define FACTORY(name, parameters) virtual std::unique_ptr<CDlg> name parameters { return nullptr; }
    // clang-format on
#include "ui/AbsentScreens.def"
};
