// The start of a run through the real program: banner, start questions,
// file names, '/' and the end of input.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/testing.h"

using testing_support::read_file;
using testing_support::run_korvel;
using testing_support::TempDir;
using testing_support::write_file;

namespace {

const char* const banner =
    "\n"
    "                         **********************************\n"
    "                         **********************************\n"
    "                         ***                            ***\n"
    "                         ***     Program KORVEL_41d2    ***\n"
    "                         ***                            ***\n"
    "                         ***       Creation Date:       ***\n"
    "                         ***          09/10/09          ***\n"
    "                         ***                            ***\n"
    "                         **********************************\n"
    "                         **********************************\n"
    "\n"
    "                 MAXIMUM tree-ring chronology length:            5000\n"
    "                 MAXIMUM number of tree-ring series:             1500\n"
    "\n"
    "                    <ret> to run, / to exit, h for more info: ";

const char* const runfiles[] = {"crns.raw",     "crns.std",     "crns.res",     "crns.kvl",     "crns.rcs",
                                "crns.raw_err", "crns.std_err", "crns.res_err", "crns.kvl_err", "crns.rcs_err"};

}  // namespace

TEST(StartDialogue, BannerAndBailoutAtTheFirstQuestion) {
  TempDir d;
  auto r = run_korvel(d.path, "/\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string(banner) + " <=== bailout ===>\n");
  for (const char* f : runfiles) EXPECT_FALSE(std::filesystem::exists(d.path / f)) << f;
}

TEST(StartDialogue, BailoutLaterKeepsTheEmptyRunFiles) {
  TempDir d;
  auto r = run_korvel(d.path, "x\n/\n");  // any answer at the first question asks the second
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("\n <ret> to run, / to exit, h for more info:  <=== bailout ===>\n"), std::string::npos);
  for (const char* f : runfiles) {
    ASSERT_TRUE(std::filesystem::exists(d.path / f)) << f;
    EXPECT_EQ(read_file((d.path / f).string()), "");
  }
}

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

TEST(StartDialogue, FileNamesFileIsOpenedAndCounted) {
  TempDir d;
  write_file(d.file("files.txt"), "one.rwl\ntwo.rwl\n     \nthree.rwl\n");
  auto r = run_korvel(d.path, "\nmissing.txt\nfiles.txt\ntitle\n/\n");
  EXPECT_EQ(r.status, 0);
  // a name that cannot be opened asks again without a message
  EXPECT_NE(r.out.find("==> \n open the file listing"), std::string::npos);
  EXPECT_NE(r.out.find(" files.txt                                opened\n"
                       "     1  one.rwl                                 \n"
                       "     2  two.rwl                                 \n"
                       "\n number of files to be processed:     2\n"),
            std::string::npos);
}

TEST(StartDialogue, TypedNamesGoToANewFileAndBRemovesTheLast) {
  TempDir d;
  auto r = run_korvel(d.path, "\n\nfirst.rwl\nsecond.rwl\nb\nthird.rwl\n\ntitle\n/\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find(" file name # 1:  file name # 2:  file name # 3:  file name # 2:  file name # 3: "), std::string::npos);
  EXPECT_EQ(read_file(d.file("korvel.files")),
            "first.rwl                               \nthird.rwl                               \n");
  EXPECT_NE(r.out.find(" number of files to be processed:     2"), std::string::npos);
}

TEST(StartDialogue, InformationPagesInTurn) {
  TempDir d;
  // h: page 1 and the second prompt; x: page 2 (which waits once for RETURN)
  // and the third prompt; x: page 3, then the file-names question at once
  auto r = run_korvel(d.path, "h\nx\n\nx\n/\n");
  EXPECT_EQ(r.status, 0);
  const std::string q = "<ret> to run, / to exit, h for more info: ";
  auto p1 = r.out.find("\n ************ welcome to velno korvel ************\n");
  auto q2 = r.out.find("\n " + q);
  auto p2 = r.out.find("\n the output files from velno korvel are all labeled");
  auto p3 = r.out.find("\n running korvel in interactive mode automatically");
  auto fq = r.out.find("\n open the file listing the data file names\n");
  ASSERT_NE(p1, std::string::npos);
  ASSERT_NE(q2, std::string::npos);
  ASSERT_NE(p2, std::string::npos);
  ASSERT_NE(p3, std::string::npos);
  ASSERT_NE(fq, std::string::npos);
  EXPECT_LT(p1, q2);
  EXPECT_LT(q2, p2);
  EXPECT_LT(p2, p3);
  EXPECT_LT(p3, fq);
  // the first prompt stands at column 21, the later ones at column 2
  EXPECT_EQ(r.out.find(std::string(20, ' ') + q), r.out.find(q) - 20);
  EXPECT_EQ(r.out.rfind(" <=== bailout ===>\n"), r.out.size() - 19);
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
