// info / helpm: the fixed pages of the start-up dialogue.
//   info(page): the information pages 1-3 offered after the start banner (any
//     other page number gives page 1); page 2 pauses once between its parts.
//   helpm(page): the help pages 1-8 of the driver's questions and of the
//     pith-offset file (any other page number gives page 1); no pause.
#pragma once

namespace options {

void info(int page);
void helpm(int page);

}  // namespace options
