#pragma once
// The test binary's operator new counts every heap allocation (tests/support/alloc_counter.cpp).
// Use it to show that a steady-state path allocates nothing:
//   const long before = testing_support::allocationCount();  ...  EXPECT_EQ(allocationCount() - before, 0);
namespace testing_support {
long allocationCount();
}
