// KeyWait: the wait for one key that holds the finished picture.
// wait_key is a service operation (common/services.h).
#pragma once

#include "common/services.h"

// Whether a paste fills the keyboard's input queue beyond the room a key
// needs, so that the terminal may hold more of it back: the key wait takes
// it in before the score is shown, and refreshes hold the picture till then.
bool paste_waiting();
