// The values that the software arithmetic prints, rebuilt step by step.
//
// The software arithmetic is integer code, so its listing is the same on every
// machine and is pinned by a checksum. When a listing of it differs from that
// checksum, these values say where: the checker rebuilds the phase's formulas
// in the software extended type (common/soft_extended.h), by the program's
// own step of that phase on the run's draws, and compares value by value. Only that path uses them;
// a listing that matches its checksum needs nothing rebuilt.
#pragma once

#include <cstdint>
#include <vector>

#include "bench/phases.h"
#include "tools/lib/listing_draws.h"

// The three doubles of every step of phase `phase`, in order, as the
// software arithmetic stores them. It runs the step, so it uses and puts back
// the program's loop value, last values and generator state: one thread only.
std::vector<double> software_phase_values(int phase);

// FNV-1a over the bytes of each phase of the software listing, phase 1 first:
// a listing that matches most of them and not all is a software listing with
// a fault, even when it carries no NO87 line.
extern const std::uint64_t known_software_phase_checksums[];  // phase_count of them
