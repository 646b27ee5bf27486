// The window toolkit sets the C library's locale from the environment when
// it starts; under a locale with a decimal comma glibc's atof and printf
// read and write "5,00". The calculator's texts must not follow it.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "model/field_harness.h"
#include "model/format_text.h"
#include "model/text_parsing.h"

namespace kestrum {
namespace {

// Selects a German locale, built into the test's build directory on Linux
// (glibc finds it through LOCPATH) and the system's own on Windows, and
// puts the C locale back afterwards.
#ifdef _WIN32
constexpr const char* kCommaLocale = "German_Germany.1252";
#else
constexpr const char* kCommaLocale = "de_DE.UTF-8";
#endif

class CommaLocaleTest : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef _WIN32
    setenv("LOCPATH", KESTRUM_TEST_LOCPATH, 1);
#endif
    if (std::setlocale(LC_ALL, kCommaLocale) == nullptr) {
      GTEST_SKIP() << "no " << kCommaLocale << " locale (on Linux it is built in "
                   << KESTRUM_TEST_LOCPATH << ")";
    }
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
#if defined(__wasi__)
    // WASI's C library takes every locale's name and keeps the point.
    if (std::string(probe) != "0,5") GTEST_SKIP() << "WASI's C library has no decimal comma";
#endif
    ASSERT_STREQ(probe, "0,5") << "the locale does not use a decimal comma";
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(CommaLocaleTest, TextsAreWrittenAndReadWithAPoint) {
  EXPECT_EQ(FormatText("%.2f%%", 5.0), "5.00%");
  EXPECT_EQ(FormatText("%.1f%%", 2.0), "2.0%");
  EXPECT_EQ(FormatText("%.2f", 0.125), "0.13");
  EXPECT_EQ(ReadDecimal("5.25%"), 5.25);
  EXPECT_EQ(ReadDecimal("2,5"), 2.0);
  EXPECT_EQ(std::atof("2,5"), 2.5);  // what the C library would have read
}

TEST_F(CommaLocaleTest, StartUpAndARateEditAreUnchanged) {
  FieldHarness calc;
  calc.StartUp();
  EXPECT_EQ(calc.Text(InputField::WithdrawalRate), "5.00%");
  EXPECT_EQ(calc.Settings().m_annualExpenses, 50.0);
  EXPECT_EQ(calc.Recalculations().size(), 5u);
  calc.ClickLockExpenses();
  calc.TypeText(InputField::InitialFunds, "3000");
  EXPECT_EQ(calc.Text(InputField::WithdrawalRate), "1.67%");
  EXPECT_EQ(calc.Settings().m_initialFunds, 2994.011976047904);
}

}  // namespace
}  // namespace kestrum
