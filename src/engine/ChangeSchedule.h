// The two rules of the change schedule: whether a change is due, and which item
// comes next. The engine uses both for pictures and proverbs, the screen saver
// the second for its pictures.
#pragma once

#include "platform/DateTime.h"

#include <functional>

class CChangeFrequency;

// Whether the frequency asks for a change today, given the date-time of the last
// change. sameAsImage answers the SAMEASIMAGE kind: always for pictures, for
// proverbs whether the picture changed in this run. A last change that is no
// valid date-time counts as long ago.
bool IsChangeDue(const CChangeFrequency& frequency, TDateTime lastChange, TDateTime now, bool sameAsImage);

// The index after current among count items. order is a CChangeOrder value;
// random gives the next non-negative random number. With more than two items a
// random pick is never the current item nor the one before it.
int NextIndex(int current, int count, int order, const std::function<int()>& random);
