#include "tools/lib/software_listing.h"

#include "bench/phases.h"
#include "common/arithmetic.h"
#include "common/soft_extended.h"

// Obtained from a NO87 run whose whole listing matched known_software_listing_checksum.
const std::uint64_t known_software_phase_checksums[8] = {
    0x45035c79a648f2a3ull, 0x304cc1f70128f261ull, 0x988f5d5c02493e5eull, 0x499867010c9cd8caull,
    0x070fa4ae2045b737ull, 0xf7c4de1d22f3c166ull, 0xe8f2819580f90bf6ull, 0x8bdad4c6e3492f70ull,
};

namespace {
using X = SoftExtended;
constexpr long steps = steps_per_phase;
}  // namespace

std::vector<double> software_phase_values(int phase) {
    std::vector<double> out;
    out.reserve(3 * steps);
    const X pi_addend = widen<X>(3.1415926);
    const X e_addend = widen<X>(2.7f);
    const X hundred = widen<X>(100.0f);
    for (long step = 1; step <= steps; ++step) {
        const X x = widen<X>(static_cast<single>(step));
        auto r = [&](int column) { return widen<X>(listing_draw(phase, step, column)); };
        double a = 0, b = 0, c = 0;
        switch (phase) {
            case 1:
                a = store_double(sine(x) + sine(x));
                b = store_double(cosine(x));
                c = store_double(tangent(x));
                break;
            case 2:
                a = store_double(arctangent(x) + r(0));
                b = store_double(natural_log(x) + r(1));
                c = store_double(step >= 709 ? power(x, widen<X>(2.0f)) : exponential(x));
                break;
            case 3:
                a = store_double((x + x) + r(0) * hundred);
                b = store_double(((x - x) + x) + r(1) * hundred);
                c = store_double((x * x) + r(2) * hundred);
                break;
            case 4:
                a = store_double((x + x) + r(0));
                b = store_double(((x - x) + x) + r(1));
                c = store_double(((x / x) + x) + r(2));
                break;
            default: {
                const X fa = cosine(x + x) + r(0);
                const X fb = sine((x - x) + x) + r(1);
                const X fc = natural_log((x / x) + x) + r(2);
                const X add = phase == 7 ? pi_addend : e_addend;
                if (phase == 7 || phase == 8) {
                    a = store_double(fa + add), b = store_double(fb + add),
                    c = store_double(fc + add);
                } else {
                    a = store_double(fa), b = store_double(fb), c = store_double(fc);
                }
            }
        }
        out.push_back(a);
        out.push_back(b);
        out.push_back(c);
    }
    return out;
}
