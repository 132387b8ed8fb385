#pragma once

#include "events/ActionURIControl.h"
#include "events/ActionUriQuery.h"

/// The commands of `CActionURIControl`, which run on its worker. What belongs to the loop thread they ask for as the
/// web server would, by a message to this process.
namespace action_uri {

ActionUriResult OpenDoor(const ActionUriQuery& query);
ActionUriResult AddSchedule(const ActionUriQuery& query);
ActionUriResult AddCard(const ActionUriQuery& query);
ActionUriResult ModifyPassword(const ActionUriQuery& query);

/// The function name in the commands' log lines.
inline constexpr const char* kLogName = "OnProcessActionURI";

}  // namespace action_uri
