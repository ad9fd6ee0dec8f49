// Headless console: no keyboard to wait on, nothing to give back.
#include "display/console.h"

#include <cstdlib>

#include "common/services.h"
#include "display/presenter.h"
#include "display/screen_surface.h"
#include "display/text_cursor.h"

void start_console() {}

void restore_startup_display() { presenter_leave(); }

void wait_key(std::int32_t) { presenter_present(); }

void end_program(std::uint8_t status) {
    if (screen_surface.display_touched) restore_startup_display();
    flush_redirected_output();
    std::_Exit(status);
}
