// Routines of the options dialogue that the driver calls.
// (declared here until the dialogue's own header lands)
#pragma once

#include <string>

#include "options/batch.h"
#include "options/gmh.h"

namespace options {
void info(int page);
void helpm(int page);
void mlf();
}  // namespace options
