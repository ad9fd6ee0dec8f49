// TerminalSignals: the terminal given back whatever signal ends or stops the
// process, and taken again when it continues in the foreground.
//
// Method: every signal whose default action ends the process (the real-time
// signals included) gets a handler, on an alternate stack so that a stack
// overflow still restores, that gives the terminal back (output resumed from
// flow control, screen, cursor, the prompt's and the start-up settings),
// writes standard output's committed tail (StdoutBytes), then puts the
// default action back and raises the signal again: the process ends by that
// signal, with its status and core, as it would have without the handler.
// The stop signals (TSTP, TTIN, TTOU) give the terminal back and note the
// settings in force, then stop. On continuing in the foreground the noted
// settings come back (the prompt's, if it was showing) and the screen is
// taken again with a full repaint; continued in the background (bg) the
// process runs on without touching the terminal until it is in the
// foreground again.
//
// Special cases: a signal that was ignored when the process started stays
// ignored (nohup keeps working): so SIGINT once ignore_interrupt_signal has
// been called, and SIGPIPE and SIGXFSZ where the output path ignores them
// (StdoutBytes). SIGFPE belongs to the arithmetic fault handler
// (ArithmeticFault), which calls terminal_restore_for_signal for one sent
// from elsewhere; SIGALRM becomes the refresh timer's (RefreshTimer) once it
// is first armed. With no terminal, only the committed output tail is
// written.
#pragma once

// Makes the interrupt key (Ctrl-C) inert for the whole run: its signal,
// from the terminal or sent from elsewhere, is ignored, and so stays
// ignored when the handlers are installed.
void ignore_interrupt_signal();

// Installs the handlers and the resize watcher.
void terminal_install_restore_handlers();

// Async-signal-safe: gives the terminal back and writes standard output's
// committed tail, for a handler about to end the process by a signal.
void terminal_restore_for_signal();

// Async-signal-safe, for a handler whose signal ends the process: gives the
// terminal back, writes the committed tail and ends the process by the
// signal, as its default action would. While a counted write to standard
// output is in the kernel, all of that waits until the write has returned
// and its bytes are counted (StdoutBytes): this returns, the handler
// returns, and the write loop ends the process then.
void end_process_by_signal(int signal_number);
