#pragma once
class wxFileConfig;

// The process-wide settings object: created and deleted by the main window,
// read and written by the site rules through it. Null outside that span.
extern wxFileConfig* Config;
