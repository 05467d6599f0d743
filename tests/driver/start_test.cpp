// The start of a run through the real program: the end of input at every
// start question and the answers of the batch question.  The banner, the
// information pages, the file names and the '/' stops are whole-transcript
// cases of tests/cases (start_*).
#include <gtest/gtest.h>

#include <filesystem>

#include "support/testing.h"

using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::write_file;

TEST(StartDialogue, EndOfInputAtAnyQuestionStopsWithAnErrorStatus) {
  // each prefix of a complete dialogue ends where the next answer is missing
  const std::vector<std::string> prefixes = {"", "\n", "\nfiles.txt\n", "\nfiles.txt\ntitle\n"};
  for (const auto& in : prefixes) {
    TempDir d;
    write_file(d.file("files.txt"), "site.rwl\n");
    auto r = run_korvel(d.path, in, 20);
    EXPECT_NE(r.status, 0) << "input: " << in;
    EXPECT_NE(r.status, 124) << "hung on input: " << in;  // timeout's status
    EXPECT_NE(r.out.find("end of input on the console"), std::string::npos) << in;
  }
}

TEST(StartDialogue, BatchQuestionAnswers) {
  struct Case {
    const char* answers;  // after run, names file and title
    int status;
    const char* expect;   // text that must follow on the console
  };
  const std::vector<Case> cases = {
      {"/\n", 0, ""},                                          // ends at once, no message
      {"x\n/\n", 0, "==> \n run in batch mode"},              // any other letter asks again
      {"h\n/\n", 0, "\n this option allows the program to be run in"},
      {"b\nagain\n/\n", 0, "\n number of files to be processed:     1\n\n okay, enter your overall run title:"},
  };
  for (const auto& c : cases) {
    TempDir d;
    write_file(d.file("files.txt"), "site.rwl\n");
    auto r = run_korvel(d.path, std::string("\nfiles.txt\ntitle\n") + c.answers, 20);
    EXPECT_EQ(r.status, c.status) << c.answers;
    const auto at = r.out.find(" run in batch mode from log file? y/<n>/h");
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(r.out.find(c.expect, at), std::string::npos) << c.answers << r.out.substr(at);
    EXPECT_EQ(r.out.find("bailout", at), std::string::npos) << c.answers;
  }
}
