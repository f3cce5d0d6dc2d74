// The main thread's stack floor, read from the stack's layout, must be the one the C library
// reports from the stack's mapping: a floor too low lets a deep parse overflow the stack, one
// too high cuts documents that fit.
#include <gtest/gtest.h>

#include <pthread.h>

#include "library/stack_room.h"

namespace {

TEST(StackFloor, MainThreadFloorIsTheLibraryReportedLowEndPlusTheReserve)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    void *low = nullptr;
    size_t size = 0;
    ASSERT_EQ(pthread_attr_getstack(&attributes, &low, &size), 0);
    pthread_attr_destroy(&attributes);
    EXPECT_EQ(tolv::stack_floor(), reinterpret_cast<uintptr_t>(low) + tolv::kStackReserve);
}

} // namespace
