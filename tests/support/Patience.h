#pragma once

#include "platform/util/Clock.h"

/// A limit on a wait in real time, `usual` on this machine and longer in a build whose tests run slower, as under an
/// emulator. Waits on the manual clock need none.
Duration Patience(Duration usual);
