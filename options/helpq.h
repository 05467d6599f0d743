// helpq: the help page of run option n (1-20; any other n gives option 1's page).
//   Option 4's page comes in seven blocks, each followed by a pause for RETURN;
//   every other page is written at once.
#pragma once

namespace options {

void helpq(int n);

}  // namespace options
