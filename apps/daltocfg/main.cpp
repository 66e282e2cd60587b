#include "config/MainForm.h"
#include "engine/EntryPoint.h"

int main(int argc, char** argv)
{
    SetSettingsWindowFactory([] { return std::unique_ptr<QWidget>(new TMainForm); });
    return RunDaltoCfg(argc, argv);
}
