/*
 * Picks the NaN that an operation returns once soft_unpack has sorted an operand as NaN or
 * unsupported. An unsupported operand outranks any NaN and yields the default one; otherwise an
 * operand's own NaN comes back, sign and payload kept, with its quiet bit set.
 */
#include "common/soft_rounding.h"

namespace {

// The operand's NaN made quiet.
SoftExtended quieted(SoftExtended a) {
    a.significand |= soft_quiet_bit;
    return a;
}

}  // namespace

SoftResult soft_nan_result(SoftExtended a, const SoftParts& pa, SoftExtended b,
                           const SoftParts& pb) {
    if (pa.kind == SoftClass::unsupported || pb.kind == SoftClass::unsupported) {
        return SoftResult{soft_default_nan, soft_invalid};
    }
    unsigned flags = (pa.kind == SoftClass::signaling_nan || pb.kind == SoftClass::signaling_nan)
                         ? soft_invalid
                         : 0u;
    bool a_nan = pa.kind == SoftClass::quiet_nan || pa.kind == SoftClass::signaling_nan;
    bool b_nan = pb.kind == SoftClass::quiet_nan || pb.kind == SoftClass::signaling_nan;
    SoftExtended chosen;
    if (a_nan && b_nan) {
        if (pa.kind != pb.kind) {
            chosen = pa.kind == SoftClass::quiet_nan ? a : b;
        } else if (a.significand != b.significand) {
            // Both have the same quiet bit here, so the larger payload wins.
            chosen = a.significand > b.significand ? a : b;
        } else {
            chosen = a.negative ? b : a;
        }
    } else {
        // Relies on the caller passing at least one NaN; with none, b would come back altered.
        chosen = a_nan ? a : b;
    }
    return SoftResult{quieted(chosen), flags};
}

SoftResult soft_nan_result(SoftExtended a, const SoftParts& pa) {
    if (pa.kind == SoftClass::unsupported) return SoftResult{soft_default_nan, soft_invalid};
    unsigned flags = pa.kind == SoftClass::signaling_nan ? soft_invalid : 0u;
    return SoftResult{quieted(a), flags};
}
