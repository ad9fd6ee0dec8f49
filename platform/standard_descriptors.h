// StandardDescriptors: descriptors 0, 1 and 2 made to exist before anything
// else opens a file, and whether standard input and output are a terminal.
//
// A program started with one of them closed (quillfen >&-) would otherwise
// get the next file it opens, the terminal for one, on that number, and then
// write what is meant for standard output into the terminal. Each
// closed one is opened on /dev/null: a closed standard output becomes a
// redirected run whose text goes nowhere, a closed standard input one without
// a keyboard on it.
#pragma once

// Opens /dev/null on each of descriptors 0 to 2 that is closed.
void open_standard_descriptors();

// Whether standard input is a terminal (not a file, a pipe or /dev/null).
bool standard_input_is_terminal();

// Whether standard output is a terminal (not a file, a pipe or /dev/null).
bool standard_output_is_terminal();
