/*
 * Finds the link rule for a page URL in "rules.txt". ChooseLinkRule reads the lines up to the
 * first empty one, then splits each into the same LinkRule, so a field missing from a line keeps
 * the value of an earlier line. It stops at the first line that matches or has mode "-1".
 */
#include "ui/dialogs/dlgLinksRules.h"

#include <wx/filefn.h>
#include <wx/tokenzr.h>

#include "core/FileText.h"
#include "core/OnigRegex.h"
#include "core/Paths.h"
#include "core/TextHelpers.h"

wxString LinkRulesPath()
{
    return AddSep(DataDir()) + "rules.txt";
}

bool ReadLinkRuleLines(const wxString& path, wxArrayString* lines)
{
    lines->clear();
    wxString text;
    if (!wxFileExists(path) || !ReadFileText(path, &text)) return false;
    for (const wxString& line : SplitLines(text)) {
        if (line.empty()) break;  // the list ends at the first empty line
        lines->Add(line);
    }
    return true;
}

void SplitLinkRuleLine(const wxString& line, LinkRule* rule)
{
    // wxTOKEN_STRTOK drops empty tokens, so "Y\t\t0" gives two fields, not three.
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
        // Group 0 must be non-empty, so a pattern that only matches the empty string never selects
        // its line.
        if (!OnigRegGetMatch(rule->urlPattern, url, 0).empty() || rule->linkMode == "-1") break;
    }
    return true;
}
