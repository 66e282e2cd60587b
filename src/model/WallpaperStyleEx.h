/*
 * Wallpaper styles as a word enumeration; each enum constant indexes its word, so both lists keep
 * one order.
 */
#pragma once

#include "model/WordEnum.h"

inline constexpr const char* kWallpaperStyleExWords[] = {"CENTER", "TILE", "STRETCH", "AUTO", "BESTFIT"};

class CWallpaperStyleEx : public TWordEnum<kWallpaperStyleExWords, 5> {
public:
    enum : int32_t { CENTER, TILE, STRETCH, AUTO, BESTFIT };
    using TWordEnum::TWordEnum;
};
