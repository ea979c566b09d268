// zax-console: the desktop control application.
#include "app/ConsoleLauncher.h"

int main(int argc, char** argv)
{
    return zax::app::runConsole(argc, argv);
}
