/*
 * Passes the command line to runKeldrown() and returns its exit status.
 */
#include "ProgramIdentity.h"
#include "Startup.h"

int main(int argc, char **argv)
{
    return runKeldrown(argc, argv);
}
