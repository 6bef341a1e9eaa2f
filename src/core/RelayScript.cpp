/*
 * Builds the relay script's text for each RelayForm and writes it as a working file, and keeps a
 * log of commands in the temp folder.
 */
#include "core/RelayScript.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "core/Paths.h"
#include "core/ReplaceFile.h"
#include "core/TempNames.h"
#include "core/WriteAllBytes.h"

namespace {

// The one place the relay program is named on a command line.
constexpr const char* kRelayLineFormat = "./cores_macosx/CommandConvStderr --stderr %s %s";

}  // namespace

wxString RelayLine(RelayForm form, const wxString& command)
{
    wxString stderrFile = TempDir() + (form == RelayForm::Synchronous ? TempNames::StderrSync : TempNames::Stderr);
    return wxString::Format(kRelayLineFormat, stderrFile, command);
}

wxString RelayScriptCommand()
{
    return wxString("exec ") + TempNames::RelayScript;
}

bool WriteRelayScript(RelayForm form, const wxString& command)
{
    std::string body = "#!/bin/sh\n";
    // Only the curl forms replace the shell with exec; a conversion runs its line and then passes
    // the line's status on with exit $?.
    if (form != RelayForm::Conversion) body += "exec ";
    body += RelayLine(form, command).ToStdString(wxConvUTF8);
    body += "\n";
    if (form == RelayForm::Conversion) body += "exit $?\n";

    // Executed: exactly 0700, whatever the umask.
    return WriteWorkingFile(TempNames::RelayScript, body, FileMode::Exactly(0700));
}

void AppendCommandLog(const wxString& line)
{
    std::string path = (TempDir() + TempNames::CommandLog).ToStdString();
    // O_APPEND keeps each line at the end, and O_NOFOLLOW refuses a link in the log's place; a log
    // that cannot be opened is skipped without a word.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    WriteAllBytes(fd, (line + "\n").ToStdString(wxConvUTF8));
    close(fd);
}
