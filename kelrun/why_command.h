// kelrun --why ID: the entry of a message in the index of every message
// (messages/message_index.h, kel-messages(7)), as plain text on standard
// output. It runs nothing; a name no entry has is a usage error that lists
// the names.
#pragma once

// Whether the command line asks for an entry: --why is its first argument.
bool asks_why(int argc, char** argv);

// Writes the entry; returns the exit status.
int why_command(int argc, char** argv);
