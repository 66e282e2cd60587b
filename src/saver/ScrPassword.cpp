/*
 * Accepts every close of the saver and ignores password changes.
 */
#include "saver/ScrPassword.h"

bool CheckScrPassword(QWidget*)
{
    return true;
}

void ChangeScrPassword(long long) {}
