// The font our bitmap draws text with: what a font dialog or a stored font text
// describes. Sizes are points at 96 dots per inch, whatever the screen reports.
#pragma once

#include <string>

struct TFont32 {
    std::string Name = "MS Sans Serif"; // a family name; fontconfig substitutes
    int Size = 8;                        // points
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;

    bool operator==(const TFont32& other) const
    {
        return Name == other.Name && Size == other.Size && Bold == other.Bold
            && Italic == other.Italic && Underline == other.Underline
            && StrikeOut == other.StrikeOut;
    }
    bool operator!=(const TFont32& other) const { return !(*this == other); }
};
