#pragma once

class QBoxLayout;
class QFont;
class QSize;
class QWidget;

namespace vintalo {

// The look every window of the program shares: the button-face background, the desktop's
// own font, and a fixed size that `layout` takes from the texts it holds. The original
// design placed every control at a fixed pixel size in an 11-pixel font; those sizes are
// now each control's minimum, so that a larger font or scale grows the window instead of
// cutting its texts.
void setDialogFace(QWidget& window, QBoxLayout& layout);

// `base` scaled to the height the design gave a larger text, relative to its 11 pixels.
QFont scaledFont(const QFont& base, int designPixelHeight);

// Places the window in the middle of the desktop that all screens span together.
void centreOnDesktop(QWidget& window);

}  // namespace vintalo
