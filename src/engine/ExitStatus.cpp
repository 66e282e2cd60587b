/*
 * Turns an exit status into the trace's closing line; for example, Busy gives "Exit status 3:
 * skipped: another change held the lock".
 */
#include "engine/ExitStatus.h"

std::string ExitStatusTrace(EExitStatus status)
{
    const char* meaning = "done";
    switch (status) {
    case EExitStatus::Done: break;
    case EExitStatus::NotDone: meaning = "not done"; break;
    case EExitStatus::UnknownCommand: meaning = "unknown command"; break;
    case EExitStatus::Busy: meaning = "skipped: another change held the lock"; break;
    }
    return "Exit status " + std::to_string(int(status)) + ": " + meaning;
}
