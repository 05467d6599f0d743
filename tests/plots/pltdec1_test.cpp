// The character plot of block means: rows, labels, means (computed here by
// year ranges) and the marks on both scales.
#include "plots/pltdec1.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kernel/units.h"
#include "state/logunits.h"
#include "support/console_script.h"
#include "support/testing.h"

namespace {

using testing_support::TempDir;

struct Out {
  std::vector<std::string> head, rows;
};

Out plot(const std::vector<float>& m, const std::vector<float>& c, const std::vector<float>& x, int first, int nblk,
         int mode = 4, int screen = 0) {
  TempDir d;
  const std::string f = d.file("report");
  kernel::uopen(series::luout, f, kernel::Open::fresh);
  plots::pltdec1(m.data(), c.data(), x.data(), static_cast<int>(m.size()), first, nblk, series::luout, mode, screen);
  kernel::uclose(series::luout);
  Out o;
  const auto lines = testing_support::read_lines(f);
  for (std::size_t i = 0; i < lines.size(); ++i) (i < 6 ? o.head : o.rows).push_back(lines[i]);
  return o;
}

// Values with some shape, by year.
float meas_of(int year) { return 1.0f + 0.05f * static_cast<float>(year % 17) + 0.001f * static_cast<float>(year); }
float index_of(int year) { return 0.8f + 0.02f * static_cast<float>(year % 11); }

struct Series {
  std::vector<float> m, c, x;
  Series(int first, int n) {
    for (int y = first; y < first + n; ++y) {
      m.push_back(meas_of(y));
      c.push_back(1.3f);
      x.push_back(index_of(y));
    }
  }
};

TEST(Pltdec1, Heading) {
  Series s(1903, 97);
  const Out o = plot(s.m, s.c, s.x, 1903, 10);
  ASSERT_EQ(o.head.size(), 6u);
  EXPECT_EQ(o.head[0], "");
  EXPECT_EQ(o.head[1], "         *** 10-year means of measurements, curve fit (x), and indices ***");
  EXPECT_EQ(o.head[2], "");
  EXPECT_EQ(o.head[3], "        msmt curve" + std::string(36, ' ') + "index");
  EXPECT_EQ(o.head[4], "  year means means" + std::string(36, ' ') + "means");
  EXPECT_EQ(o.head[5], "");
}

TEST(Pltdec1, RowsAndMeans) {
  struct Case {
    int first, n, nblk;
    std::vector<int> labels;
  };
  const std::vector<Case> cases{
      {1903, 97, 10, {1900, 1910, 1920, 1930, 1940, 1950, 1960, 1970, 1980}},
      {1900, 100, 10, {1900, 1910, 1920, 1930, 1940, 1950, 1960, 1970, 1980}},
      {1901, 100, 10, {1900, 1910, 1920, 1930, 1940, 1950, 1960, 1970, 1980}},
      {1, 50, 5, {0, 5, 10, 15, 20, 25, 30, 35, 40}},
      {1850, 7, 10, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    Series s(c.first, c.n);
    const Out o = plot(s.m, s.c, s.x, c.first, c.nblk);
    ASSERT_EQ(o.rows.size(), c.labels.size());
    for (std::size_t j = 0; j < o.rows.size(); ++j) {
      const std::string& r = o.rows[j];
      ASSERT_GE(r.size(), 59u);
      EXPECT_EQ(std::stoi(r.substr(1, 5)), c.labels[j]);
      // block j: the values of years first + j*N .. first + j*N + N - 1
      double m = 0, x = 0;
      for (int y = c.first + static_cast<int>(j) * c.nblk; y < c.first + static_cast<int>(j + 1) * c.nblk; ++y) {
        m += meas_of(y);
        x += index_of(y);
      }
      m /= c.nblk;
      x /= c.nblk;
      EXPECT_NEAR(std::stod(r.substr(6, 6)), m, 0.0051) << r;
      EXPECT_EQ(r.substr(12, 6), "  1.30");
      EXPECT_NEAR(std::stod(r.substr(53, 6)), x, 0.0051) << r;
      // the mark digit is the tens digit of the label
      const char d = static_cast<char>('0' + (c.labels[j] / 10) % 10);
      EXPECT_NE(r.substr(20, 33).find(d), std::string::npos) << r;
      EXPECT_NE(r.substr(61).find(d), std::string::npos) << r;
    }
  }
}

TEST(Pltdec1, MarksOnTheScales) {
  // four blocks of 5: measured 1, 2, 3, 4 with the curve at 2.5; indices 0.5, 0.9, 1.3, 1.5
  std::vector<float> m, c, x;
  const float mv[4] = {1, 2, 3, 4}, xv[4] = {0.5f, 0.9f, 1.3f, 1.5f};
  for (int b = 0; b < 4; ++b)
    for (int k = 0; k < 5; ++k) m.push_back(mv[b]), c.push_back(2.5f), x.push_back(xv[b]);
  m.push_back(0), c.push_back(0), x.push_back(0);  // one more value so that four blocks are formed
  const Out o = plot(m, c, x, 1921, 5);
  ASSERT_EQ(o.rows.size(), 4u);
  // labels 1920 .. 1935: digits 2, 2, 3, 3
  const std::string left0 = o.rows[0].substr(20, 33), left3 = o.rows[3].substr(20, 33);
  EXPECT_EQ(left0[0], '2');    // lowest measured mean at position 1
  EXPECT_EQ(left3[32], '3');   // highest at position 33
  // the curve 2.5 lies halfway: position int(1.5/3*32 + 1.5) = 17
  EXPECT_EQ(left0[16], 'x');
  const std::string right0 = o.rows[0].substr(61, 21), right3 = o.rows[3].substr(61, 21);
  EXPECT_EQ(right0[0], '2');   // lowest index at position 34
  EXPECT_EQ(right3[20], '3');  // highest at position 54
  // 1.0 lies at 0.5 of the way: int(0.5/1.0*20 + 34.5) = 44, column 11 of the right scale
  EXPECT_EQ(right3[10], '|');
  EXPECT_EQ(right0.find('|'), 10u);
}

TEST(Pltdec1, SamePositionShowsTheDigitOnly) {
  std::vector<float> m(21, 2.0f), c(21, 2.0f), x(21, 1.0f);
  m[0] = m[1] = m[2] = m[3] = m[4] = 1.0f;
  c[0] = c[1] = c[2] = c[3] = c[4] = 1.0f;
  const Out o = plot(m, c, x, 1951, 5);
  ASSERT_EQ(o.rows.size(), 4u);
  const std::string left = o.rows[0].substr(20, 33);
  EXPECT_EQ(left.find('x'), std::string::npos);
  EXPECT_EQ(left[0], '5');
  // all index means equal: no spread, every index mark at the first position
  EXPECT_EQ(o.rows[2].substr(61, 21)[0], '6');
}

TEST(Pltdec1, NegativeLabelsAndModes) {
  Series s(-35, 40);
  const Out o = plot(s.m, s.c, s.x, -35, 5);
  ASSERT_FALSE(o.rows.empty());
  EXPECT_EQ(std::stoi(o.rows[0].substr(1, 5)), -35);
  EXPECT_NE(o.rows[0].substr(20, 33).find('*'), std::string::npos);  // tens digit -3
  // mode 5: the console when screen is 2, otherwise nowhere
  EXPECT_TRUE(plot(s.m, s.c, s.x, -35, 5, 5, 0).head.empty());
  testing_support::ConsoleScript con;
  plot(s.m, s.c, s.x, -35, 5, 5, 2);
  EXPECT_NE(con.text().find("***  5-year means of measurements"), std::string::npos);
}

}  // namespace
