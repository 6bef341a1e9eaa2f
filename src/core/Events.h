#pragma once
// Command-event ids of the engines and watchers, and the main window's id.
// Every notification is a wxEVT_COMMAND_MENU_SELECTED event queued with
// AddPendingEvent on the engine's target.

enum {
    ID_FFMPEG_CONVERT_START = 30001,
    ID_FFMPEG_CONVERT_COMPLETE = 30003,
    ID_FFMPEG_CONVERT_ERROR = 30004,
    ID_FFMPEG_CONVERT_MESSAGE = 30005,
    ID_FFMPEG_CONVERT_EXIT = 30006,
    ID_CURL_DOWNLOAD_START = 40001,
    ID_CURL_DOWNLOAD_CANCEL = 40002,
    ID_CURL_DOWNLOAD_COMPLETE = 40003,
    ID_CURL_DOWNLOAD_ERROR = 40004,
    ID_CURL_DOWNLOAD_MESSAGE = 40005,
    ID_CURL_DOWNLOAD_EXIT = 40006,
    ID_CURL_DOWNLOAD_TIMER = 50001,
    ID_FFMPEG_CONVERT_TIMER = 60001,
    ID_KEYWORD_SEARCH_CANCEL = 70001,
    ID_YOUTUBE_CHECK_HD = 80001,
};

// The main window is created with this id.
constexpr int ID_FRMMAIN = 10019;
