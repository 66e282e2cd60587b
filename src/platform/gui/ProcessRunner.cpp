/*
 * Runs other programs through QProcess, the default behind ProcessRunner() until a test replaces
 * it with SetProcessRunner. A detached start puts all three streams on the null device. Run reads
 * standard output as it arrives and keeps at most kMaxRunOutput bytes, within one deadline, and
 * kills the program once that deadline passes. Restarting a session program is left to
 * CSessionProcess.
 */
#include "platform/gui/ProcessRunner.h"

#include "platform/Replaceable.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStringList>

#include <algorithm>

namespace platform {

namespace {

QStringList ToStringList(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments) list << QString::fromStdString(argument);
    return list;
}

class CQtProcessRunner : public IProcessRunner {
public:
    bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) override
    {
        // An empty program name fails without starting anything.
        if (program.empty()) return false;
        // The started program shares none of our streams, as a program started by
        // the desktop would not.
        QProcess process;
        process.setProgram(QString::fromStdString(program));
        process.setArguments(ToStringList(arguments));
        process.setStandardInputFile(QProcess::nullDevice());
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        return process.startDetached();
    }

    bool StartAgain(const CSessionProcess& process) override { return process.StartAgain(); }

    bool Run(const std::string& program, const std::vector<std::string>& arguments, std::string& output,
             int timeoutMs) override
    {
        output.clear();
        if (program.empty()) return false;
        QProcess process;
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.setStandardInputFile(QProcess::nullDevice());
        // Standard error is discarded; only standard output reaches the caller.
        process.setStandardErrorFile(QProcess::nullDevice());
        process.start(QString::fromStdString(program), ToStringList(arguments));
        if (!process.waitForStarted(timeoutMs)) return false;
        // The deadline starts only after the program has started, so the whole call can take up to
        // about twice timeoutMs.
        const QDeadlineTimer deadline(timeoutMs);
        while (process.state() != QProcess::NotRunning && !deadline.hasExpired()) {
            // False when the output closed or the time ran out: then only the end is left to wait for.
            if (!process.waitForReadyRead(static_cast<int>(deadline.remainingTime())))
                process.waitForFinished(static_cast<int>(deadline.remainingTime()));
            Collect(process, output);
        }
        // Still running at the deadline: it is killed, given a second to end, and the call fails,
        // keeping the output read so far.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(1000);
            return false;
        }
        // Picks up what was written between the last read and the exit.
        Collect(process, output);
        // A crash or a nonzero exit code is a failure, even with output.
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

private:
    // Reads what is waiting; keeps no more than kMaxRunOutput bytes.
    static void Collect(QProcess& process, std::string& output)
    {
        const QByteArray bytes = process.readAllStandardOutput();
        // With 65530 bytes held and a 65536 limit, room is 6; the min keeps the subtraction from
        // wrapping below zero.
        const size_t room = kMaxRunOutput - std::min(output.size(), kMaxRunOutput);
        output.append(bytes.constData(), std::min(room, static_cast<size_t>(bytes.size())));
    }
};

CReplaceable<IProcessRunner> g_runner;

} // namespace

IProcessRunner& ProcessRunner()
{
    static CQtProcessRunner qtRunner;
    return g_runner.Or(qtRunner);
}

void SetProcessRunner(IProcessRunner* runner) { g_runner.Replace(runner); }

} // namespace platform
