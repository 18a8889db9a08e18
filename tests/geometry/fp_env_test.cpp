// The run's floating-point environment: extended precision, round to nearest, and the
// three failures really showing in the flags that the checked operations test.
#include "geometry/fp_env.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace offset_survey::fp::fp_env_test {
namespace {

class FpEnvironment : public ::testing::Test {
 protected:
  void SetUp() override { set_run_environment(); }
};

TEST_F(FpEnvironment, CarriesSixtyFourBitsAndRoundsToNearestEven) {
  Checked ops;
  // 1 + 2^-63 needs the full 64-bit significand; with 53 bits it would be 1.
  EXPECT_NE(ops.add(1.0L, 0x1p-63L), 1.0L);
  // 1 + 2^-64 is a tie between 1 and 1 + 2^-63: even wins.
  EXPECT_EQ(ops.add(1.0L, 0x1p-64L), 1.0L);
  EXPECT_EQ(ops.add(1.0L + 0x1p-63L, 0x1p-64L), 1.0L + 0x1p-62L);
  EXPECT_FALSE(ops.trap());
}

TEST_F(FpEnvironment, StoreRoundsToDoubleOnceTiesToEven) {
  Checked ops;
  EXPECT_EQ(ops.store(1.0L + 0x1p-53L), 1.0);            // tie: down to even
  EXPECT_EQ(ops.store(1.0L + 0x3p-53L), 1.0 + 0x1p-51);  // tie: up to even
  EXPECT_EQ(ops.store(1.0L + 0x1p-53L + 0x1p-63L), 1.0 + 0x1p-52);
  EXPECT_FALSE(ops.trap());
}

TEST_F(FpEnvironment, DetectsEachFailureInTheFlags) {
  struct Case {
    const char* name;
    Ext (*operation)(Checked&);
    Trap trap;
  };
  const Case cases[] = {
      {"0/0", [](Checked& ops) { return ops.div(0.0L, 0.0L); }, Trap::invalid_operation},
      {"inf-inf", [](Checked& ops) { return ops.sub(INFINITY, INFINITY); },
       Trap::invalid_operation},
      {"0*inf", [](Checked& ops) { return ops.mul(0.0L, INFINITY); }, Trap::invalid_operation},
      {"1/0", [](Checked& ops) { return ops.div(1.0L, 0.0L); }, Trap::division_by_zero},
      {"-1/-0", [](Checked& ops) { return ops.div(-1.0L, -0.0L); }, Trap::division_by_zero},
      {"extended overflow", [](Checked& ops) { return ops.mul(LDBL_MAX, 2.0L); }, Trap::overflow},
      {"double overflow on store",
       [](Checked& ops) { return static_cast<Ext>(ops.store(2.0L * DBL_MAX)); }, Trap::overflow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Checked ops;
    (void)c.operation(ops);
    ASSERT_TRUE(ops.trap());
    EXPECT_EQ(ops.trap()->trap, c.trap);
    EXPECT_NE(ops.trap()->where, nullptr);
  }
}

TEST_F(FpEnvironment, UnderflowDenormalsAndInexactNeverFail) {
  Checked ops;
  EXPECT_EQ(ops.store(1e-400L), 0.0);
  EXPECT_EQ(ops.store(0x1p-1074L), std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(ops.mul(0x1p-16000L, 0x1p-16000L), 0.0L);
  EXPECT_EQ(ops.div(1.0L, 3.0L), 1.0L / 3.0L);
  EXPECT_GT(ops.mul(std::numeric_limits<double>::denorm_min(), 2.0L), 0.0L);
  EXPECT_FALSE(ops.trap());
}

TEST_F(FpEnvironment, ExactInfiniteResultsDoNotFail) {
  Checked ops;
  EXPECT_EQ(ops.div(INFINITY, 0.0L), INFINITY);
  EXPECT_EQ(ops.mul(INFINITY, -2.0L), -INFINITY);
  EXPECT_EQ(ops.add(INFINITY, 1e308L), INFINITY);
  EXPECT_EQ(ops.store(-INFINITY), -INFINITY);
  EXPECT_FALSE(ops.trap());
}

TEST_F(FpEnvironment, StoreJustBeyondTheLargestDoubleOnlyFailsWhenItRoundsBeyond) {
  Checked ops;
  // Within half an ulp above DBL_MAX: rounds down to DBL_MAX, no overflow.
  EXPECT_EQ(ops.store(static_cast<Ext>(DBL_MAX) + 0x1p969L), DBL_MAX);
  EXPECT_FALSE(ops.trap());
  // Exactly half an ulp above: the tie goes to the even neighbour, 2^1024: overflow.
  (void)ops.store(static_cast<Ext>(DBL_MAX) + 0x1p970L);
  ASSERT_TRUE(ops.trap());
  EXPECT_EQ(ops.trap()->trap, Trap::overflow);
}

TEST_F(FpEnvironment, KeepsTheFirstFailureOnly) {
  Checked ops;
  (void)ops.div(1.0L, 0.0L);
  (void)ops.div(0.0L, 0.0L);
  (void)ops.store(2.0L * DBL_MAX);
  ASSERT_TRUE(ops.trap());
  EXPECT_EQ(ops.trap()->trap, Trap::division_by_zero);
}

}  // namespace
}  // namespace offset_survey::fp::fp_env_test
