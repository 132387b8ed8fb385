#pragma once

#include "common/records/ProgrammableKeys.h"

/// The speed dial of a soft key. With a management platform, a key without a number calls the building's residents,
/// and a node's address the devices under it. An address with a port is paged. The key's number may be rewritten.
void SoftKeySpeedDial(const SETTING_DATA_T& request);
