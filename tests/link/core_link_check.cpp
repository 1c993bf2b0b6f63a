// Links every object of the core into one program that has QtCore and
// QtSerialPort but neither QtGui nor QtWidgets. A widget, a font or a
// painter used anywhere in the core leaves an unresolved symbol here, so
// the build fails where a static library alone would have hidden it.
#include <cstdio>

int main() {
    std::puts("ginrei_core links without a user interface library");
    return 0;
}
