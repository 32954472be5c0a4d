#include <gtest/gtest.h>

#include "program_location.h"

TEST(ProgramLocation, TestBinaryRunsFromTheDevelopmentTree) {
  EXPECT_FALSE(vellora::is_packaged());
}
