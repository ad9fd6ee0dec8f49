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
// standard output) is described by a record with two counters: how far it
// has been written out, and how far it holds whole lines (its committed
// length, which only grows after a whole line is in). A handler for a fatal
// signal writes the bytes between the two, so the file ends at the last
// complete line. What is registered is where the record's address is kept,
// so the owner can move to another buffer with one store, and the handler
// sees either the old record or the new one, never half of each. That write
// waits for a pipe at most a second and then gives up.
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

// A buffer on its way to standard output: bytes [written, committed) hold
// whole lines not yet written out.
struct PendingOutput {
    const char* bytes;
    volatile std::sig_atomic_t written;
    volatile std::sig_atomic_t committed;
};

// Registers the record that *current points to, read afresh by the handler;
// *current may be null (nothing to write).
void stdout_register_tail(PendingOutput* const volatile* current);

// The file position of standard output, where its next write lands (the end
// of a file opened for appending), or -1 when it has none (a pipe or a
// terminal).
long long stdout_position();

// Async-signal-safe: writes the registered tail, once.
void stdout_write_tail();

// Async-signal-safe, for a handler about to end the process: when a counted
// write is in the kernel (its bytes may be out but not yet counted, and the
// tail would repeat them), notes that ending(signal_number) is to be called
// as soon as that write has returned and been counted, and returns true; the
// handler then returns. Otherwise returns false.
bool stdout_defer_until_counted(int signal_number, void (*ending)(int));
