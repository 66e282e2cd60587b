/*
 * The order of changes, a word enum written as SEQUENTIAL or RANDOM.
 */
#pragma once

#include "model/WordEnum.h"

inline constexpr const char* kChangeOrderWords[] = {"SEQUENTIAL", "RANDOM"};

class CChangeOrder : public TWordEnum<kChangeOrderWords, 2> {
public:
    enum : int32_t { SEQUENTIAL, RANDOM };
    using TWordEnum::TWordEnum;
};
