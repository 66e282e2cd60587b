/*
 * Nine positions on a 3x3 grid, row by row from the top left, so RIGHTTOP is 2 and CENTER is 4.
 */
#pragma once

#include "model/WordEnum.h"

inline constexpr const char* kSquarePositionWords[] = {"LEFTTOP", "TOPCENTER", "RIGHTTOP", "LEFTCENTER", "CENTER", "RIGHTCENTER", "LEFTBOTTOM", "BOTTOMCENTER", "RIGHTBOTTOM"};

class CSquarePosition : public TWordEnum<kSquarePositionWords, 9> {
public:
    /* Must keep the order of the word list, since each value indexes its word. */
    enum : int32_t { LEFTTOP, TOPCENTER, RIGHTTOP, LEFTCENTER, CENTER, RIGHTCENTER, LEFTBOTTOM, BOTTOMCENTER, RIGHTBOTTOM };
    using TWordEnum::TWordEnum;
};
