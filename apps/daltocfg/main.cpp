/*
 * Starts the settings program after telling the engine how to build its main window from the
 * scheme reader it passes.
 */
#include "config/MainForm.h"
#include "engine/EntryPoint.h"
#include "model/ImageSchemeRead.h"

int main(int argc, char** argv)
{
    SetSettingsWindowFactory([](std::unique_ptr<CImageSchemeRead> schemeRead) {
        return std::unique_ptr<QWidget>(new TMainForm(nullptr, std::move(schemeRead)));
    });
    return RunDaltoCfg(argc, argv);
}
