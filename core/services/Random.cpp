#include "core/services/Random.h"

#include "platform/random.h"

float RandomUnit() { return static_cast<float>(platform::Rand15() / 32767.0); }
