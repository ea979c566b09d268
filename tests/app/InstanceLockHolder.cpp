// Holds one place of the running-copies limit in the folder given, like a running console, until
// it is killed.
#include "platform/InstanceLock.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    auto place = zax::platform::InstanceLock::acquire(QString::fromLocal8Bit(argv[1]), 16);
    if (!place) {
        std::puts("full");
        return 1;
    }
    std::printf("held %d\n", place->place());
    std::fflush(stdout);
    for (;;)
        ::pause();
}
