// Menus, setting forms, dialog glue and the update routine.
//
// Only Quit is done here so far; the other commands are empty until the
// menus are built.
#include "ui/main/frmMain.h"

void frmMain::OnMenuitemYoutubeLoginSettingClick(wxCommandEvent&) {}

void frmMain::OnMenuitemNicoLoginSettingClick(wxCommandEvent&) {}

void frmMain::OnMenuiteDigestPhotoClick(wxCommandEvent&) {}

void frmMain::OnMenuitemProxyClick(wxCommandEvent&) {}

void frmMain::OnMenuitemInitializeSettingClick(wxCommandEvent&) {}

void frmMain::OnMenuitemQuitClick(wxCommandEvent&) { Close(false); }

void frmMain::OnMenuitemManualClick(wxCommandEvent&) {}

void frmMain::OnMenuitemSupportClick(wxCommandEvent&) {}

void frmMain::OnMenuitemUpdateClick(wxCommandEvent&) {}

void frmMain::OnAboutClick(wxCommandEvent&) {}

void frmMain::OnButtonFolderSelectClick(wxCommandEvent&) {}

void frmMain::OnButtonAddLinksFromPageClick(wxCommandEvent&) {}

void frmMain::MenuitemVistaSetting() {}

void frmMain::MenuitemYoutubeSetting() {}

void frmMain::UpdateProc() {}
