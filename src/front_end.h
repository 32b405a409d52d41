// The command-line front end: reads the switches, opens the run's files, registers the design
// files, checks the required inputs, runs the design flow and decides the exit status.
#pragma once

/// One whole run of the program over the process's arguments; returns the exit status (0 on
/// success, 1 when errors occurred). Installs the interrupt handlers and closes the "-err"
/// file, so it is meant to be called once, from main.
int runFrontEnd(int argc, char** argv);
