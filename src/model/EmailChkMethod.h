/*
 * The mail check method, a word enum whose values index the words: NOCHECKACT is 0, CHECKACT 1.
 */
#pragma once

#include "model/WordEnum.h"

inline constexpr const char* kEmailChkMethodWords[] = {"NOCHECKACT", "CHECKACT"};

class CEmailChkMethod : public TWordEnum<kEmailChkMethodWords, 2> {
public:
    enum : int32_t { NOCHECKACT, CHECKACT };
    using TWordEnum::TWordEnum;
};
