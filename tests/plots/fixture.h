// A plot test's world: a fresh working folder, a scripted console, the
// screen device turned into a PostScript file, and the adapter's recording.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "plots/frame.h"
#include "plots/style.h"
#include "support/console_script.h"
#include "support/testing.h"

namespace plots_test {

namespace fs = std::filesystem;

class PlotTest : public ::testing::Test {
 protected:
  testing_support::TempDir dir;
  fs::path home;
  testing_support::ConsoleScript con;
  plots::Screen saved = plots::screen();

  void SetUp() override {
    home = fs::current_path();
    fs::current_path(dir.path);
    plots::screen().device = "psc";
    plots::screen().file = dir.file("screen.ps");
    plots::pl::recording().calls.clear();
    plots::pl::recording().on = true;
  }
  void TearDown() override {
    plots::pl::recording().on = false;
    plots::pl::recording().calls.clear();
    plots::screen() = saved;
    fs::current_path(home);
  }
  void answers(const std::string& lines) {
    con.answers(lines);
    plots::pl::recording().calls.clear();
  }
  std::string console() { return con.text(); }

  static const std::vector<plots::pl::Call>& calls() { return plots::pl::recording().calls; }
  // The calls of one library function, in order.
  static std::vector<plots::pl::Call> of(const std::string& fn) {
    std::vector<plots::pl::Call> out;
    for (const auto& c : calls())
      if (c.fn == fn) out.push_back(c);
    return out;
  }
  static std::size_t passes() { return of("init").size(); }
  // The colour in force and the width in force at each line call.
  struct Drawn {
    plots::pl::Call call;
    int colour;
    double width;
  };
  static std::vector<Drawn> lines() {
    std::vector<Drawn> out;
    int colour = -1;
    double width = -1;
    for (const auto& c : calls()) {
      if (c.fn == "col0") colour = static_cast<int>(c.num[0]);
      if (c.fn == "width") width = c.num[0];
      if (c.fn == "init") colour = -1, width = -1;
      if (c.fn == "line") out.push_back({c, colour, width});
    }
    return out;
  }
  static bool postscript(const std::string& path) {
    return fs::exists(path) && testing_support::read_file(path).rfind("%!PS", 0) == 0;
  }
  static std::size_t count(const std::string& text, const std::string& what) {
    std::size_t k = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++k;
    return k;
  }
};

}  // namespace plots_test
