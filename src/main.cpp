#include "app/program.h"

int main(int argc, char** argv) {
    return yf::RunProgram(argc, argv);
}
