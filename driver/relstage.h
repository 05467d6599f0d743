// relstage: growth-release detection of every raw series, with its plots and
// the release dialogue.
#pragma once

namespace driver {

// release_stage: with standdyn 2 or 3, each series (a copy; the store and the
//   options never change) goes through nowacki with the data file's release
//   settings; while the plot switch (standplot, once per data file) is on,
//   each plot is followed by the release dialogue, whose new settings rerun
//   the series on a fresh copy.  Nothing goes to the report or any file.
void release_stage();

// release_dialogue: " change release detection settings? y/<n>", then the
//   window (5-50), the threshold (5-200), the standard-error factor (0-5) and
//   the prefilter letter.  False (settings unchanged) unless the answer is y.
//   An unreadable, empty or out-of-range number is asked again; the end of
//   input ends the run.
bool release_dialogue(int& w, int& pct, int& k, char& pref);

}  // namespace driver
