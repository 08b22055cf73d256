// The player's process entry.
#include "shell/Startup.h"

int main(int argc, char** argv)
{
    return shell::ShowMain(argc, argv);
}
