#include "app/program.h"

int main(int argc, char** argv) {
    return kestrova::runProgram(argc, argv);
}
