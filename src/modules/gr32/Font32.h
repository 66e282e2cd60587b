// The font our bitmap draws text with: what a font dialog or a stored font text
// describes. Sizes are points at 96 dots per inch, whatever the screen reports.
#pragma once

#include <QFont>
#include <QImage>

#include <string>

struct TFont32 {
    std::string Name = "MS Sans Serif"; // a family name; fontconfig substitutes
    int Size = 8;                        // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    // Drawn this many times larger than at 96 dots per inch: the desktop's text scale.
    double Scale = 1;

    bool operator==(const TFont32& other) const
    {
        return Name == other.Name && Size == other.Size && Bold == other.Bold
            && Italic == other.Italic && Underline == other.Underline
            && StrikeOut == other.StrikeOut && Scale == other.Scale;
    }
    bool operator!=(const TFont32& other) const { return !(*this == other); }
};

// The Qt font of a bitmap font: point sizes at 96 dots per inch times its scale
// (pixel size round(pt x 96 x scale / 72), kept between 1 and 4096),
// anti-aliased or not.
QFont ToQFont(const TFont32& font, bool antiAliased);

// Whether a Qt GUI application exists; text can be measured and drawn only then.
bool HaveGuiApplication();

// The device text is measured on: an image at 96 dots per inch, as text is
// drawn, never the screen.
const QImage& MeasuringDevice();
