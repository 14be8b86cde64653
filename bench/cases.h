#pragma once
// The generated programs, one function per case. Each writes a complete,
// valid program of the given level to the sink.

#include "bench/sink.h"
#include "bench/snippets.h"

// A binary tree of if-then-else and while-do-begin-two-statements-end,
// `depth` levels deep, with 2^depth assignments as leaves.
void write_tree(Sink& out, Level level, int depth);

// About as many statements as write_tree(depth), in as few nested blocks as
// the parse stack allows: wide blocks of small if and while statements.
void write_wide(Sink& out, Level level, int depth);

// Blocks nested `depth` deep (over 100), each ending with as many small
// if-else statements as the parse stack leaves room for; 256 such chains
// under a tree of if-else.
void write_nest(Sink& out, Level level, int depth);

// A short program drowned in line comments, block comments and blank
// lines, about `megabytes` in all.
void write_comments(Sink& out, Level level, int megabytes);

// One block comment of `megabytes`, then a one-statement program.
void write_block_comment(Sink& out, Level level, int megabytes);

// Comments and white space of other newline densities, each followed by
// a one-statement program: a block comment without newlines, a block
// comment of two-byte lines, white space with a newline every 12 bytes,
// and newlines only.
void write_comment_flat(Sink& out, Level level, int megabytes);
void write_comment_dense(Sink& out, Level level, int megabytes);
void write_blank(Sink& out, Level level, int megabytes);
void write_blank_lines(Sink& out, Level level, int megabytes);

// A program whose only variable has a name of `megabytes`, declared and
// assigned.
void write_identifier(Sink& out, Level level, int megabytes);
