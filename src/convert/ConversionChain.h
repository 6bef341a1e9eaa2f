#pragma once
// The rules of a conversion run that need no window: how a step of the
// transcoding table becomes a command line, what the digest-photo command
// is, and what happens to the download when an item ends. The main window
// applies them (download and conversion orchestration).
#include <wx/arrstr.h>
#include <wx/string.h>

namespace ConversionChain {

// "Command%d" of step n.
wxString StepKey(int step);

// The step that follows a finished one: 0 after -1 (the download or the
// digest photo), else the step plus 1.
int NextStep(int finishedStep);

// An output-format selection as the chain counts it: no selection (an empty
// transcoding table) is the first format, which converts nothing.
int EffectiveOutputFormat(int selection);

// The folder and name of the downloaded file without its extension; a name
// ending in ".tmp.mp4" loses that whole ending.
wxString OutputBase(const wxString& downloadedFile);

// One step of the chain, ready to run, or the reason it is refused.
struct Step {
    bool ok = false;
    wxString error;       // why it is refused (for the error list)
    wxString command;     // the command line, placeholders filled
    wxString outputFile;  // the output base, ".", the command's last extension
    wxString workingFile; // what the command writes: the output file's working name
    wxString toolName;    // "ffmpeg", "Snap", ...
};

// Builds a step from a table value (trailing white space already removed,
// not empty) for the downloaded file:
//  - the double quotes around the whole command are dropped, and the double
//    quotes of the program word;
//  - <%AppPath%> ".", <%InputFile%> the downloaded file, <%OutputFile%> its
//    output base, <%APP%> "-app Pellavo2.app", <%TimeStamp%> "0", all in one
//    pass, so an inserted value is never read as a placeholder;
//  - the last <%OutputFile%>, which names the output, gets the output base's
//    working name (see WorkingName): the step writes the working file, and
//    the converter renames it when the step has ended well; any earlier one
//    (an earlier step's output read here) keeps the finished base;
//  - the two file placeholders must stand inside double quotes, where their
//    values are escaped (\ " $ `), and not inside "$(", "`" or "${", where
//    the shell reads them again unquoted; anywhere else the step is refused;
//  - the output extension is the text after the table value's last "."
//    without double quotes; a step that names no plain extension, or whose
//    output would be its own input, is refused.
Step BuildStep(const wxString& tableValue, const wxString& downloadedFile);

// The digest-photo settings as stored: sizes as decimal text, rows and
// columns as 0-based choice positions, format "0" JPEG else BMP, flags "1".
struct DigestOptions {
    wxString width;
    wxString height;
    wxString rows;
    wxString cols;
    wxString format;
    wxString printInfo;
    wxString printTimes;
    wxString postfix;
};

// "./Snap [-i ][-t ]-app=... -w="W" -h="H" -r=R -c=C ...": width and height
// quoted and escaped; rows and columns read as numbers plus 1.
wxString BuildDigestCommand(const DigestOptions& options);

// The sheet the digest tool writes for the download: the output base with
// the postfix ("/" made "_") and ".jpg" or ".bmp".
wxString DigestSheetPath(const wxString& downloadedFile, const DigestOptions& options);

// What decides the download's fate at the end of an item.
struct ItemEnd {
    bool fetchedThisRun = false;  // the run transferred it (not an existing file)
    wxString downloadedExt;       // from the download-complete event
    bool saveFLV = false;         // "Save FLV" checked
    int outputFormat = 0;         // effective output format
    wxString downloadedFile;
    wxString lastOutput;          // output of the chain's last step; empty when no step ran
};

// True when the downloaded file is to be removed: the run fetched it, the
// user did not ask to keep it ("swf", "Save FLV", the first format), and the
// chain's last output is another file that exists and is not empty.
bool ShouldRemoveDownload(const ItemEnd& end);

// True when the file exists and holds at least one byte.
bool IsNonEmptyFile(const wxString& path);

// True when an entry of the error list already names the item, by its id
// or by its file, so an item is not listed twice.
bool IsItemListed(const wxArrayString& errors, const wxString& id, const wxString& file);

// The lines of a batch list split at every CR and LF, empty ones dropped,
// the others kept as they stand.
wxArrayString SplitBatchList(const wxString& text);

}  // namespace ConversionChain
