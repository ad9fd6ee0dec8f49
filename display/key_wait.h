// KeyWait: the wait for one key that holds the finished picture.
// wait_key is a service operation (common/services.h).
#pragma once

#include "common/services.h"
