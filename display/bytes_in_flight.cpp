// BytesInFlight: sending what is in flight, without waiting or waiting.
#include "display/bytes_in_flight.h"

bool BytesInFlight::send_some() {
    if (gone_) return false;
    if (idle()) return true;
    const long n = terminal_->write_some(bytes_.data() + sent_, bytes_.size() - sent_);
    if (n < 0) {
        gone_ = true;
        return false;
    }
    // A write that takes nothing leaves the rest in flight and returns false without setting
    // gone_.
    sent_ += static_cast<std::size_t>(n);
    return idle();
}

bool BytesInFlight::finish(int timeout_ms) {
    if (gone_) return false;
    if (idle()) return true;
    if (!terminal_->write_all(bytes_.data() + sent_, bytes_.size() - sent_, timeout_ms))
        return false;
    sent_ = bytes_.size();
    return true;
}

bool BytesInFlight::send_all(std::string_view bytes, int timeout_ms) {
    // Replaces the view at once, so bytes still unsent would be dropped; present calls finish
    // first for this reason.
    bytes_ = bytes;
    sent_ = 0;
    return finish(timeout_ms);
}
