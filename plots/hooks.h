// hooks: the plots the stages ask for, reached through replaceable entries
// so that a stage can call them before the plot routines are installed; an
// entry that is not installed draws nothing.
#pragma once

#include <string>

namespace plots {

// crnplt3: all series of the store with xwork as their mean (xwork(1) = -9.99:
//   no mean line), with a title, axis labels and the plot variant.
using Crnplt3 = void (*)(const std::string& title, const std::string& xlab, const std::string& ylab, int variant);
extern Crnplt3 crnplt3_hook;

}  // namespace plots
