// The Qt application of a test program: made when a test needs one, of the
// kind it needs, and deleted while Qt's own globals still live.
//
// Include the header of the application class you ask for (QGuiApplication,
// QApplication) yourself: this one leaves the Gui and Widgets modules out.
#pragma once

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace test_support {

// The application EnsureApplication made, or null.
inline std::unique_ptr<QCoreApplication>& OwnApplication()
{
    static std::unique_ptr<QCoreApplication> application;
    return application;
}

// Makes a TApp (QCoreApplication, QGuiApplication or QApplication) unless an
// application already runs; without QT_QPA_PLATFORM it draws off screen.
template <class TApp> void EnsureApplication()
{
    if (QCoreApplication::instance()) return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps both for the application's life.
    static int argc = 1;
    static char* argv[] = {program_invocation_short_name, nullptr};
    OwnApplication().reset(new TApp(argc, argv));
}

// Deletes the application EnsureApplication made; nothing when it made none.
inline void ReleaseApplication() { OwnApplication().reset(); }

// A fixture whose test suite runs with a TApp made for it and deleted after
// it, so the next suite can make the kind it needs. TBase: the fixture it extends.
template <class TApp, class TBase = ::testing::Test>
class TQtApplicationTest : public TBase {
protected:
    static void SetUpTestSuite() { EnsureApplication<TApp>(); }
    static void TearDownTestSuite() { ReleaseApplication(); }
};

// The same on screens Qt scales by 2 (QT_SCALE_FACTOR, as a desktop at 200 %
// sets it): window sizes count logical pixels, each two screen pixels wide.
template <class TApp, class TBase = ::testing::Test>
class TScaledQtApplicationTest : public TBase {
protected:
    static void SetUpTestSuite()
    {
        ReleaseApplication();
        qputenv("QT_SCALE_FACTOR", "2");
        EnsureApplication<TApp>();
    }
    static void TearDownTestSuite()
    {
        ReleaseApplication();
        qunsetenv("QT_SCALE_FACTOR");
    }
};

// An application that tests make on first use and keep goes when all tests have run.
class CApplicationReleaser : public ::testing::Environment {
public:
    void TearDown() override { ReleaseApplication(); }
};

[[maybe_unused]] inline ::testing::Environment* const g_applicationReleaser =
    ::testing::AddGlobalTestEnvironment(new CApplicationReleaser);

} // namespace test_support
