#pragma once

class QFont;
class QWidget;

namespace vintalo {

// The font of the program's windows at the given character height in pixels.
QFont designFont(int pixelHeight);

// Places the window in the middle of the desktop that all screens span together.
void centreOnDesktop(QWidget& window);

}  // namespace vintalo
