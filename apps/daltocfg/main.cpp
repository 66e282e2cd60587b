#include "engine/EntryPoint.h"

int main(int argc, char** argv)
{
    return RunDaltoCfg(argc, argv);
}
