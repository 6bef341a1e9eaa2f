/*
 * Defines the process-wide settings pointer, null until the main window sets it.
 */
#include "core/Config.h"

wxFileConfig* Config = nullptr;
