// korvel: builds tree-ring chronologies (program entry).
#include "driver/run.h"

int main() { return driver::runmain(); }
