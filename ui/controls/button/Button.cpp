// Button: the built-in face of TextElement as it is; only the class's place
// in the hierarchy lives here.
#include "ui/controls/button/Button.h"

// TextElement's destructor destroys the element; a button has nothing of its
// own to release.
Button::~Button() = default;
