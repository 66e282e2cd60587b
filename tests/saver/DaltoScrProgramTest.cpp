// The real DaltoScr program in a program folder of its own: the modes that end
// at once, the settings program it starts, and the preview and full-screen
// windows on a private X server.
#include "model/TimeUnit.h"
#include "model/WallpaperStyleEx.h"

#include "../platform_gui/XvfbServer.h"
#include "SaverTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// Last: Xlib's macros would clash with the headers above.
#include "../platform_gui/X11Probe.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using saver_test::CProgramFolder;
using saver_test::SameColour;

// One run of the program, killed if still running when destroyed.
class CProgramRun {
public:
    CProgramRun(const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, const std::string& errorFile)
    {
        std::vector<std::string> args = {program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env = environment;
        std::vector<char*> argv, envp;
        for (std::string& arg : args) argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        for (std::string& variable : env) envp.push_back(&variable[0]);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CProgramRun()
    {
        if (m_pid <= 0 || m_ended) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    CProgramRun(const CProgramRun&) = delete;
    CProgramRun& operator=(const CProgramRun&) = delete;

    bool Started() const { return m_pid > 0; }

    // True when the program ended within the limit; its exit code then in ExitCode().
    bool WaitForEnd(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!m_ended && m_pid > 0) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_ended = true;
                m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(10ms);
        }
        return m_ended;
    }
    int ExitCode() const { return m_exitCode; }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_exitCode = -1;
};

bool PollUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return done();
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class DaltoScrProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::link(DALTOSCR_BINARY, Program().c_str()) != 0) {
            const std::string bytes = platform_test::ReadBytes(DALTOSCR_BINARY);
            platform_test::WriteBytes(Program(), bytes);
            ::chmod(Program().c_str(), 0755);
        }
        for (const char* name : {"config-home", "data", "run", "home"})
            ::mkdir(folder.Temp().File(name).c_str(), 0700);
    }

    std::string Program() const { return folder.ProgramFile(); }
    std::string Errors() const { return platform_test::ReadBytes(folder.Temp().File("stderr.txt")); }

    // Without a display, or on the X server given.
    std::unique_ptr<CProgramRun> Start(const std::vector<std::string>& arguments,
                                       const std::string& display = std::string()) const
    {
        std::vector<std::string> environment = {
            "PATH=/usr/local/bin:/usr/bin:/bin",
            "HOME=" + folder.Temp().File("home"),
            "XDG_CONFIG_HOME=" + folder.Temp().File("config-home"),
            "XDG_DATA_HOME=" + folder.Temp().File("data"),
            "XDG_RUNTIME_DIR=" + folder.Temp().File("run"),
        };
        if (!display.empty()) environment.push_back("DISPLAY=" + display);
        return std::make_unique<CProgramRun>(Program(), arguments, environment, folder.Temp().File("stderr.txt"));
    }

    // A scheme of one picture of colour, stretched, shown without a transition.
    void WriteOneColourScheme(const QColor& colour) const
    {
        folder.WritePicture("shown.bmp", colour);
        folder.WriteScheme("Shown", {"shown.bmp"});
        CImageOptions imageOptions;
        imageOptions.SchemeName = "Shown";
        imageOptions.WallpaperStyle.value = CWallpaperStyleEx::STRETCH;
        folder.WriteImageOptions(imageOptions);
        CDaltoOptions programOptions;
        programOptions.ScrTransitionEffectSwitches = std::string(15, '0');
        folder.WriteProgramOptions(programOptions);
    }

    CProgramFolder folder;
};

} // namespace

TEST_F(DaltoScrProgramTest, ModesWithNothingToShowEndAtOnce)
{
    for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
             {"/x"}, {"/a", "5"}, {"/p", "scrprev"}, {"/p", "0"}, {"/s"}}) {
        SCOPED_TRACE(arguments.front());
        const auto run = Start(arguments);
        ASSERT_TRUE(run->Started());
        ASSERT_TRUE(run->WaitForEnd(20s)) << "still running";
        EXPECT_EQ(run->ExitCode(), 0) << Errors();
    }
}

TEST_F(DaltoScrProgramTest, ConfigureStartsTheSettingsProgramOfTheProgramFolder)
{
    const std::string marker = folder.Temp().File("started.txt");
    platform_test::WriteBytes(folder.Path() + "daltocfg", "#!/bin/sh\necho \"$#\" >> '" + marker + "'\n");
    ::chmod((folder.Path() + "daltocfg").c_str(), 0755);

    for (const std::vector<std::string>& arguments :
         std::vector<std::vector<std::string>>{{}, {"/c:1234"}, {"-C"}}) {
        ::unlink(marker.c_str());
        const auto run = Start(arguments);
        ASSERT_TRUE(run->WaitForEnd(20s));
        EXPECT_EQ(run->ExitCode(), 0) << Errors();
        // Started with no arguments.
        EXPECT_TRUE(PollUntil([&] { return platform_test::ReadBytes(marker) == "0\n"; })) << Errors();
    }
}

TEST_F(DaltoScrProgramTest, ThePreviewLivesInsideItsHostWindowUntilTheHostGoes)
{
    wallpaper_test::CXvfbServer server("320x240x24");
    if (server.DisplayName().empty()) GTEST_SKIP() << "no Xvfb";
    wallpaper_test::CX11Probe probe(server.DisplayName());
    ASSERT_TRUE(probe.IsOpen());
    Display* display = probe.Get();
    const unsigned long white = WhitePixel(display, DefaultScreen(display));
    const Window host = XCreateSimpleWindow(display, probe.Root(), 20, 20, 150, 104, 0, white, white);
    XMapWindow(display, host);
    XSync(display, False);

    const auto run = Start({"/p", std::to_string(host)}, server.DisplayName());
    ASSERT_TRUE(run->Started());
    const auto childCount = [&] {
        Window root = None, parent = None, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, host, &root, &parent, &children, &count)) return 0u;
        if (children) XFree(children);
        return count;
    };
    EXPECT_TRUE(PollUntil([&] { return childCount() == 1; })) << Errors();
    // The built-in picture: a dark sky at the top, not the host's white.
    EXPECT_TRUE(PollUntil([&] {
        const QImage shown = probe.Read(host);
        return !shown.isNull() && qBlue(shown.pixel(2, 2)) > qRed(shown.pixel(2, 2)) + 40;
    })) << Errors();

    XDestroyWindow(display, host);
    XSync(display, False);
    ASSERT_TRUE(run->WaitForEnd(10s)) << "the preview outlived its host";
    EXPECT_EQ(run->ExitCode(), 0);
}

TEST_F(DaltoScrProgramTest, FullScreenShowsTheSchemeAndClosesWhenTheMouseMoves)
{
    WriteOneColourScheme(QColor(0, 128, 255));
    wallpaper_test::CXvfbServer server("320x240x24");
    if (server.DisplayName().empty()) GTEST_SKIP() << "no Xvfb";
    wallpaper_test::CX11Probe probe(server.DisplayName());
    ASSERT_TRUE(probe.IsOpen());
    XWarpPointer(probe.Get(), None, probe.Root(), 0, 0, 0, 0, 160, 120);
    XSync(probe.Get(), False);

    const auto run = Start({"/s"}, server.DisplayName());
    ASSERT_TRUE(run->Started());
    EXPECT_TRUE(PollUntil([&] {
        const QImage screen = probe.ReadRoot();
        return !screen.isNull() && SameColour(screen.pixel(0, 0), QColor(0, 128, 255)) &&
               SameColour(screen.pixel(319, 239), QColor(0, 128, 255));
    })) << Errors();

    // Within the threshold it stays; beyond it, it closes.
    XWarpPointer(probe.Get(), None, probe.Root(), 0, 0, 0, 0, 200, 160);
    XSync(probe.Get(), False);
    EXPECT_FALSE(run->WaitForEnd(1s));
    XWarpPointer(probe.Get(), None, probe.Root(), 0, 0, 0, 0, 260, 160);
    XSync(probe.Get(), False);
    ASSERT_TRUE(run->WaitForEnd(10s)) << "still running";
    EXPECT_EQ(run->ExitCode(), 0) << Errors();
}
