#pragma once

#include "platform/config/Users.h"
#include "platform/json/JsonData.h"

/// Fills a zeroed record from one element of the platform's user file, credentials included. The id, the meta and the
/// source are not in the element: they are the caller's to set, and the id must be set first.
void GetUserInfoFromJsonData(const JsonData& element, USER_DATA_T& user);
