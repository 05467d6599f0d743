// Routines of the options dialogue that the driver calls.
#pragma once

#include <string>

#include "options/batch.h"
#include "options/gmh.h"
#include "options/helpm.h"
#include "options/mlf.h"
