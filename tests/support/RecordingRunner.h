// A process runner that runs nothing: it records each command and answers as
// told, so the desktops' command lines can be checked without the desktops.
#pragma once

#include "platform/gui/ProcessRunner.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace test_support {

// One command line as the code under test asked for it.
struct TRecordedCommand {
    std::string program;
    std::vector<std::string> arguments;

    bool operator==(const TRecordedCommand& other) const
    {
        return program == other.program && arguments == other.arguments;
    }
};

inline std::ostream& operator<<(std::ostream& out, const TRecordedCommand& command)
{
    out << command.program;
    for (const std::string& argument : command.arguments) out << " [" << argument << "]";
    return out;
}

// Installed for the life of the object; StartDetached and StartAgain are
// recorded and refused.
class CRecordingRunner : public platform::IProcessRunner {
public:
    CRecordingRunner() { platform::SetProcessRunner(this); }
    ~CRecordingRunner() override { platform::SetProcessRunner(nullptr); }

    bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) override
    {
        commands.push_back({program, arguments});
        return false;
    }

    bool StartAgain(const platform::CSessionProcess& process) override
    {
        commands.push_back({process.Program(), process.Arguments()});
        return false;
    }

    bool Run(const std::string& program, const std::vector<std::string>& arguments, std::string& output,
             int timeoutMs) override
    {
        commands.push_back({program, arguments});
        timeouts.push_back(timeoutMs);
        output = Output;
        return Answer ? Answer(commands.back()) : true;
    }

    std::vector<TRecordedCommand> commands;
    std::vector<int> timeouts;
    // What a command succeeds with; every command succeeds when unset.
    std::function<bool(const TRecordedCommand&)> Answer;
    // The standard output every command gives.
    std::string Output;
};

} // namespace test_support
