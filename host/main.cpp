// The program `vorane`: opens the window, registers the platform plugins, loads the app module
// from its own folder and runs the event loop (see inicio.hpp).
#include "inicio.hpp"

#ifdef _WIN32
#include <windows.h>
// Asks the graphics driver to run the program on the discrete GPU of hybrid-graphics laptops.
extern "C" __declspec(dllexport) DWORD NvOptimusEnablement = 1;
#endif

int main(int argc, char** argv) { return host::executar(argc, argv); }
