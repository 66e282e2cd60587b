/*
 * Passes the command line to RunDaltoScr and returns its result as the exit status.
 */
#include "saver/ScrEntryPoint.h"

int main(int argc, char** argv)
{
    return RunDaltoScr(argc, argv);
}
