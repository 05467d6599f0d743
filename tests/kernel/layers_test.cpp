// The layers of the source tree: a folder includes only from itself and the
// folders below it, in the order the libraries are built.  An include of a
// later folder would tie a low layer to a high one (and to its link list).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/testing.h"

namespace fs = std::filesystem;

TEST(Layers, NoFolderIncludesALaterOne) {
  const std::array<std::string, 10> order = {"kernel",  "state",          "series", "options", "plots",
                                             "chronology", "detrend", "autoregression", "signal", "driver"};
  auto rank = [&](const std::string& folder) {
    return static_cast<int>(std::find(order.begin(), order.end(), folder) - order.begin());
  };
  const std::regex include_line(R"re(^\s*#\s*include\s*"([^"/]+)/[^"]*")re");
  const fs::path root = testing_support::source_path("");
  std::vector<std::string> upward;
  int files = 0;
  for (const auto& folder : order) {
    if (!fs::is_directory(root / folder)) continue;
    for (const auto& e : fs::recursive_directory_iterator(root / folder)) {
      const std::string ext = e.path().extension().string();
      if (!e.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
      ++files;
      std::ifstream in(e.path());
      std::string line;
      for (int no = 1; std::getline(in, line); ++no) {
        std::smatch m;
        if (!std::regex_search(line, m, include_line)) continue;
        const std::string target = m[1];
        if (rank(target) < static_cast<int>(order.size()) && rank(target) > rank(folder))
          upward.push_back(fs::relative(e.path(), root).string() + ":" + std::to_string(no) + " includes " +
                           target + "/");
      }
    }
  }
  EXPECT_GT(files, 100);  // the tree was found
  std::string list;
  for (const auto& u : upward) list += "\n  " + u;
  EXPECT_TRUE(upward.empty()) << "includes of a later layer:" << list;
}
