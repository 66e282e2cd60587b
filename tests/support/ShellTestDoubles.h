// Recording stand-ins for starting programs and opening addresses, installed for
// the life of the object. (CRecordingRunner in RecordingRunner.h is the stand-in
// for the desktops' commands: it answers Run by a rule and refuses StartDetached.)
#pragma once

#include "platform/gui/ProcessRunner.h"
#include "platform/gui/UrlOpener.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace test_support {

// One program started (detached) or run to its end, as the code asked for it.
struct ProgramCall {
    bool detached = false;
    std::string program;
    std::vector<std::string> arguments;

    bool operator==(const ProgramCall& other) const
    {
        return detached == other.detached && program == other.program && arguments == other.arguments;
    }
};

inline std::ostream& operator<<(std::ostream& out, const ProgramCall& call)
{
    out << (call.detached ? "start " : "run ") << call.program;
    for (const std::string& argument : call.arguments) out << " [" << argument << "]";
    return out;
}

// Records every call; StartDetached and StartAgain answer startResult, Run answers runResult
// with the output given for the program.
class CRecordingProcessRunner : public platform::IProcessRunner {
public:
    CRecordingProcessRunner() { platform::SetProcessRunner(this); }
    ~CRecordingProcessRunner() override { platform::SetProcessRunner(nullptr); }
    CRecordingProcessRunner(const CRecordingProcessRunner&) = delete;
    CRecordingProcessRunner& operator=(const CRecordingProcessRunner&) = delete;

    bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) override
    {
        calls.push_back({true, program, arguments});
        return startResult;
    }
    // Recorded as a start of the program with the arguments after argv[0].
    bool StartAgain(const platform::CSessionProcess& process) override
    {
        const std::vector<std::string>& argv = process.Arguments();
        calls.push_back({true, process.Program(), std::vector<std::string>(argv.begin() + (argv.empty() ? 0 : 1), argv.end())});
        return startResult;
    }
    bool Run(const std::string& program, const std::vector<std::string>& arguments, std::string& output,
             int) override
    {
        calls.push_back({false, program, arguments});
        output = outputs[program];
        return runResult;
    }

    std::vector<ProgramCall> calls;
    std::map<std::string, std::string> outputs;
    bool startResult = true;
    bool runResult = true;
};

// Records every address opened and answers result.
class CRecordingUrlOpener : public platform::IUrlOpener {
public:
    CRecordingUrlOpener() { platform::SetUrlOpener(this); }
    ~CRecordingUrlOpener() override { platform::SetUrlOpener(nullptr); }
    CRecordingUrlOpener(const CRecordingUrlOpener&) = delete;
    CRecordingUrlOpener& operator=(const CRecordingUrlOpener&) = delete;

    bool OpenUrl(const std::string& address) override
    {
        opened.push_back(address);
        return result;
    }

    std::vector<std::string> opened;
    bool result = true;
};

} // namespace test_support
