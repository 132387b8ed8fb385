/*
 * Stretches real-time limits by a factor fixed for the build.
 */
#include "support/Patience.h"

Duration Patience(Duration usual) {
    return usual * TIMEOUT_FACTOR;
}
