#include "engine/EntryPoint.h"
#include "platform/StepTrace.h" // TMPTRACE

int main(int argc, char** argv)
{
    const int r= RunDaltoCfg(argc, argv);
    platform::TraceStep("TMPTRACE main end");
    return r;
}
