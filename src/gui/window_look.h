#pragma once

class QBoxLayout;
class QFont;
class QSize;
class QWidget;

namespace vintalo {

// The look every window of the program shares: the button-face background, the desktop's
// own font, and a fixed size that `layout` takes from the texts it holds. The sizes the
// controls were first drawn with, in an 11-pixel font, are each control's minimum, so
// that a larger font or scale grows the window instead of cutting its texts.
void setDialogFace(QWidget& window, QBoxLayout& layout);

// `base` scaled to `pixelHeight` out of the 11 pixels the windows were measured in: a
// caption drawn larger than the rest keeps its proportion to the desktop's font.
QFont scaledFont(const QFont& base, int pixelHeight);

// Places the window in the middle of the desktop that all screens span together the first
// time it is called for the window; later calls keep where the user has moved it.
void centreOnFirstShow(QWidget& window);

}  // namespace vintalo
