/*
 * Checks that a test binary is not taken for a packaged install.
 */
#include <gtest/gtest.h>

#include "common/program_location.h"

TEST(ProgramLocation, TestBinaryRunsFromTheDevelopmentTree) {
  EXPECT_FALSE(vellora::is_packaged());
}
