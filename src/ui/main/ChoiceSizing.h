#pragma once

class wxChoice;

// Under GTK a choice measures every one of its items whenever it is sized
// (its cell view "fits the model"), which makes a window with a long list
// (a large transcoding table) slow to lay out and to show. The toolkit
// works out the width from the widest item itself, so the cell view need
// measure only the item it shows. Call it before the items are added.
void MeasureOnlyTheShownItem(wxChoice* choice);
