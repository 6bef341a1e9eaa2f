#include "ui/dialogs/dlgLinksRules.h"

#include <wx/convauto.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>
#include <wx/tokenzr.h>

#include "core/OnigRegex.h"
#include "core/Paths.h"
#include "core/TextHelpers.h"

namespace {

bool ReadWholeFile(const wxString& path, wxString* text)
{
    if (!wxFileExists(path)) return false;
    wxLogNull quiet;
    wxFFile file(path, "rb");
    return file.IsOpened() && file.ReadAll(text, wxConvAuto());
}

}  // namespace

wxString LinkRulesPath()
{
    return AddSep(DataDir()) + "rules.txt";
}

bool ReadLinkRuleLines(const wxString& path, wxArrayString* lines)
{
    lines->clear();
    wxString text;
    if (!ReadWholeFile(path, &text)) return false;
    text.Replace("\r\n", "\n");
    text.Replace("\r", "\n");
    size_t start = 0;
    while (start < text.length()) {
        size_t end = text.find('\n', start);
        wxString line = text.substr(start, end == wxString::npos ? wxString::npos : end - start);
        if (line.empty()) break;  // the list ends at the first empty line
        lines->Add(line);
        if (end == wxString::npos) break;
        start = end + 1;
    }
    return true;
}

void SplitLinkRuleLine(const wxString& line, LinkRule* rule)
{
    wxArrayString fields = wxStringTokenize(line, "\t", wxTOKEN_STRTOK);
    if (fields.size() > 0) rule->siteCode = fields[0];
    if (fields.size() > 1) rule->linkMode = fields[1];
    if (fields.size() > 2) rule->urlPattern = fields[2];
    rule->linkPatterns.clear();
    for (size_t i = 3; i < fields.size(); ++i) rule->linkPatterns.Add(fields[i]);
}

bool ChooseLinkRule(const wxString& path, const wxString& url, LinkRule* rule)
{
    wxArrayString lines;
    if (!ReadLinkRuleLines(path, &lines)) return false;
    *rule = LinkRule();
    for (const wxString& line : lines) {
        SplitLinkRuleLine(line, rule);
        if (!OnigRegGetMatch(rule->urlPattern, url, 0).empty() || rule->linkMode == "-1") break;
    }
    return true;
}
