#pragma once
#include <wx/string.h>

struct NetworkParam;

// The value of PROXY for a network record: address ":" port while the proxy
// is on, else empty. An address that carries a user name or password never
// becomes the proxy (it would stand on curl's command line): empty then.
wxString ProxyValue(const NetworkParam& network);
