// Millisecond clock and sleeps of the device link. Every time-out and fixed
// pause of the protocols goes through DevScaled so that tests of failure
// paths can shrink them; the product never changes the scale.
#pragma once

#include <stdint.h>

int64_t DevNowMs();
void DevSleep(int ms);

// Test-only: multiplies time-outs and pauses (default 1.0).
void DevSetTimeScale(double scale);
double DevGetTimeScale();
int64_t DevScaled(int64_t ms);

// True once more than timeoutMs (scaled) passed since t0; a negative
// difference (clock went back) counts as not expired.
bool DevExpired(int64_t t0, int64_t timeoutMs);
