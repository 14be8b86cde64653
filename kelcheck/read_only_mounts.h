// In a mount namespace of its own, every file system the candidate sees
// made read-only but its working folder: a student's compiler that runs as
// the user who started kelcheck can then change no file of theirs. Called
// in the child between fork and exec, so only async-signal-safe calls are
// made, into a buffer of its own.
#pragma once

// Bind-mounts `folder` (a real path, no links) on itself, then remounts
// every mount read-only but that one, keeping the flags the user namespace
// locks. False if the root could not be made read-only.
bool make_mounts_read_only_but(const char* folder);
