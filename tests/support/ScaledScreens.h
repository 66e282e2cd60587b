// The scalings a desktop gives Qt: the Xft.dpi resource, or the environment.
#pragma once

#include <string>
#include <vector>

namespace test_support {

struct TScaledScreen {
    const char* name;
    // The Xft.dpi resource (X11Probe's SetXftDpi); 0 for none.
    int xftDpi;
    std::vector<std::string> environment;
    // How much larger than at 96 dots per inch text is drawn.
    double factor;
};

// The plain screen at 96 dots per inch, first, then the scaled ones.
inline const std::vector<TScaledScreen>& PlainAndScaledScreens()
{
    static const std::vector<TScaledScreen> screens = {
        {"96 dpi", 0, {}, 1},
        {"Xft.dpi 120", 120, {}, 1.25},
        {"Xft.dpi 144", 144, {}, 1.5},
        {"Xft.dpi 192", 192, {}, 2},
        {"QT_SCALE_FACTOR 1.25", 0, {"QT_SCALE_FACTOR=1.25"}, 1.25},
        {"QT_SCALE_FACTOR 1.5", 0, {"QT_SCALE_FACTOR=1.5"}, 1.5},
        {"QT_SCALE_FACTOR 2", 0, {"QT_SCALE_FACTOR=2"}, 2},
        {"QT_FONT_DPI 120", 0, {"QT_FONT_DPI=120"}, 1.25},
    };
    return screens;
}

// The scaled screens alone.
inline std::vector<TScaledScreen> ScaledScreens()
{
    return {PlainAndScaledScreens().begin() + 1, PlainAndScaledScreens().end()};
}

} // namespace test_support
