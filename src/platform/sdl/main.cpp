/*
 * Process entry point: passes the arguments to RunClient and returns its exit code.
 */
#include "platform/sdl/client_main.h"

int main(int argc, char** argv) { return qv::sdl::RunClient(argc, argv); }
