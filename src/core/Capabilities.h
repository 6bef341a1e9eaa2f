#pragma once
// What this platform can do, in place of operating-system version and
// processor tests. Each flag is decided here and nowhere else.

namespace Capabilities {

// The keyword search fetches its pages with the toolkit's synchronous run,
// which serves the event loop while it waits.
constexpr bool SearchFetchServesEventLoop = true;

// A text drop sets the page's fields itself (no separate paste step).
constexpr bool DropSetsFields = true;

// The browser bridge writes the title as UTF-8; no conversion is needed.
constexpr bool BrowserTitleNeedsConversion = false;

// Never a PowerPC machine.
constexpr bool IsPowerPC = false;

}  // namespace Capabilities
