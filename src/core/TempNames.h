#pragma once
// Names of the files the system keeps in its temp and tools folders.
// Every temporary file name lives here, so no two places spell one apart.

namespace TempNames {

// Under TempDir().
constexpr const char* Stderr = "_stderr.txt";          // the relay's copy of a running tool's stderr
constexpr const char* StderrSync = "_stderr_sync.txt";  // the same for synchronous relayed runs
constexpr const char* CommandLog = "CommandLog.txt";
constexpr const char* InfoFile = "_info.Pellavo.utf8.txt";
constexpr const char* UpdateXml = "_update.xml";
constexpr const char* SyncUrl = "_sync-url.txt";
constexpr const char* SyncTitle = "_sync-title.txt";
constexpr const char* SyncTitleUtf8 = "_sync-title.utf8.txt";
constexpr const char* TempFilePattern = "_tmp.%d_%d.%s";  // pid, counter, extension
constexpr const char* TempFilePrefix = "_tmp.";

// Under the working folder.
constexpr const char* RelayScript = "./cores_macosx/command_conv.sh";
constexpr const char* RelayProgram = "./cores_macosx/CommandConvStderr";

}  // namespace TempNames
