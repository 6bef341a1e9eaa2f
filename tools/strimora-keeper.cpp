// The keeper of the application's children (src/core/ChildKeeper.h): the
// application starts it with its end of the socket pair as descriptor 3.
#include "core/KeeperProcess.h"

int main() { RunKeeperProcess(kKeeperSocketFd); }
