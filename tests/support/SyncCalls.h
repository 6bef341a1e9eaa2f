#pragma once
// The calls of this process that wait on the disk: fsync, fdatasync, syncfs,
// sync and sync_file_range. Only a program that links SyncCalls.cpp counts
// them: its definitions stand in for libc's, count, and call libc's.

namespace testsupport {

// How many such calls the process has made so far.
int SyncCallsSoFar();

}  // namespace testsupport
