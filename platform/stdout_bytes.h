// StdoutBytes: unbuffered writes to standard output for the program's own
// texts (a text at start-up, an error report, a prompt) and for a buffer it
// gathers, the record of the first write error, the tail written when a
// signal ends the process, and write errors in place of the signals that a
// closed pipe or a size limit would send.
//
// Each call hands the bytes straight to the file descriptor, retrying partial
// writes and interrupted calls, so they land in order with anything written
// before. A write error never stops the caller: a closed pipe or a full disk
// must not turn an error report into a second failure. The first error other
// than a closed pipe (whose reader chose to stop reading) is kept, so that
// the end of the run can say the output is incomplete.
//
// The tail: a buffer that another component fills (text gathered for
// standard output) is registered with two counters: how far it has been
// written out, and how far it holds whole lines (its committed length, which
// only grows after a whole line is in). A handler for a fatal signal writes
// the bytes between the two, so the file ends at the last complete line.
// That write waits for a pipe at most a second and then gives up.
#pragma once

#include <csignal>
#include <cstddef>
#include <string_view>

// Writes all of bytes to standard output, or as much as it accepts.
void write_stdout_bytes(std::string_view bytes);

// Writes the length bytes at bytes to standard output, storing in *done after
// each piece how many have gone out (so a handler writing the tail starts
// after them); stops at a write that fails (the error noted) or takes nothing.
void write_stdout_counted(const char* bytes, std::size_t length, volatile std::sig_atomic_t* done);

// From now on a closed pipe on standard output is a write error (EPIPE),
// not the end of the process.
void stdout_survive_closed_pipe();

// From now on a file grown past the size limit is a write error (EFBIG), not
// the end of the process.
void stdout_survive_size_limit();

// Notes a failed write on standard output (errno value); EPIPE is not noted.
void note_stdout_error(int error_number);

// The first error noted, 0 when every write succeeded.
int stdout_write_error();

// Registers buffer, with bytes [*written, *committed) not yet written out.
void stdout_register_tail(const char* buffer, const volatile std::sig_atomic_t* written,
                          const volatile std::sig_atomic_t* committed);

// Async-signal-safe: writes the registered tail, once.
void stdout_write_tail();
