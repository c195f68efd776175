/*
 * Hands the arguments and standard streams to kweave::runCli and returns its exit code.
 */
#include <cstdio>

#include "cli.h"

int main(int argc, char** argv) { return kweave::runCli(argc, argv, stdout, stderr); }
