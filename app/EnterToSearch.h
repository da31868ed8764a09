#pragma once
// Enter in the keyword box or the count box presses 搜索: the search button's
// own handler runs, with its prompts. UI thread.

class EditBox;

// Binds Enter in `box` to the search. A key held down starts one search,
// not one per repeat. Other keys, and Enter elsewhere, are left as they are.
void BindEnterToSearch(EditBox& box);
