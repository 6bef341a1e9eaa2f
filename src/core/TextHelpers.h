#pragma once
#include <string>

#include <wx/string.h>

// Form-encodes a text: 0-9 a-z A-Z - _ . ! ~ * ' ( ) stay, a blank becomes
// "+", every other character's UTF-8 bytes become %XX.
wxString URLEncode(const wxString& text);

// The local time now as "YYYY_MM_DD_hh_mm_ss".
wxString get_time_string();

// The decimal number of the digits at pos, read up to the first non-digit;
// 0 when there are none; limit (not negative) when it would pass limit.
long long LeadingDigits(const wxString& text, size_t pos, long long limit);

// Decimal Unix time of the local midnight of a date "YY?MM?DD" (20YY); each
// field is read bounded, so a long run of digits gives a far date ("-1"
// when the system cannot express it), never an overflow.
wxString TimeString2UnixTime(const wxString& date);

// Decimal seconds of a minutes-and-seconds text ("3:05" gives "185").
// Fields are read bounded, so no run of digits overflows.
wxString JaSecond2Second(const wxString& length);

// The path with exactly one trailing "/" added, or one removed.
wxString AddSep(const wxString& path);
wxString RemoveSep(const wxString& path);

// The bare tool name of a command line: "./x/ffmpeg -i a b" gives "ffmpeg".
wxString GetCommandNameFromPath(const wxString& command);

// Removes every byte sequence that is not valid UTF-8 (as iconv -c does).
std::string DropInvalidUtf8(const std::string& bytes);
// Decodes UTF-8, dropping invalid sequences.
wxString DecodeUtf8Lossy(const std::string& bytes);
