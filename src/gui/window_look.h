#pragma once

class QDialog;
class QFont;
class QWidget;

namespace vintalo {

// The font of the program's windows at the given character height in pixels.
QFont designFont(int pixelHeight);

// The look every window of the program shares: a fixed client area of `width` x `height`
// pixels, the 11-pixel font and the button-face background.
void setDialogFace(QDialog& dialog, int width, int height);

// Places the window in the middle of the desktop that all screens span together.
void centreOnDesktop(QWidget& window);

}  // namespace vintalo
