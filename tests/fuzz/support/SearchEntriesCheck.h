#pragma once
// What the two search-page targets do with the entries a page gave: every
// field is valid text, the grid's date and view texts can be made of it, and
// the store takes the entries and sorts them every way.
#include "engine/SearchPages.h"

namespace fuzz {

void StoreAndShowEntries(SearchEntries& entries);

}  // namespace fuzz
