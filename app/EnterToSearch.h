#pragma once
// Enter in an edit box presses 搜索: the routine the search button runs is
// called, with its prompts. UI thread.

#include <functional>

class EditBox;

// Binds Enter in `box` to `search`, which is called on the UI thread once
// per press. A key held down calls it once, not once per repeat. Other keys,
// and Enter elsewhere, are left as they are. Once per box, after it exists.
void BindEnterToSearch(EditBox& box, std::function<void()> search);
