#pragma once

#include <QString>

namespace vintalo {

// The two images of the tray icon, built into the program.
enum class TrayImage {
    DesignTime,  // 16 x 16, 16 colours
    Icon32b,     // 16 x 16, 32 bits a pixel with an alpha channel
};

QString trayImagePath(TrayImage image);

// Bits per pixel of the primary screen (0 when there is none).
int screenColorDepth();

// Bits in which a screen of `depth` significant bits stores one pixel: a true-colour
// screen of depth 24 keeps each pixel in 32 bits.
int bitsPerPixel(int depth);

// The 32-bit image on a screen of 32 bits a pixel; the 16-colour one everywhere else.
TrayImage chooseTrayImage(int screenColorDepth);

}  // namespace vintalo
