/*
 * Row alignment with words LEFT, CENTER and RIGHT; each enum value is the index of its word.
 */
#pragma once

#include "model/WordEnum.h"

inline constexpr const char* kRowAlignmentWords[] = {"LEFT", "CENTER", "RIGHT"};

class CRowAlignment : public TWordEnum<kRowAlignmentWords, 3> {
public:
    enum : int32_t { LEFT, CENTER, RIGHT };
    using TWordEnum::TWordEnum;
};
