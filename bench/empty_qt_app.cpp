// The start-up reference of the whole-program timing: an empty Qt widgets
// application that shows one window and ends. With $DALTO_TRACE set it prints
// when the window is shown, in the step trace's form.
#include "platform/StepTrace.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(320, 120);
    window.show();
    window.repaint();
    platform::TraceStep("Window shown");
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return 0;
}
