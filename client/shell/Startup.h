#pragma once

// Runs the program: context, application, window, event loop. Returns the exit status.
int runKeldrown(int argc, char **argv);
