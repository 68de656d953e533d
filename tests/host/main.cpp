#include <gtest/gtest.h>

#include "temporary_home.hpp"

int main(int argc, char** argv) {
    lessora::test::TemporaryHome home;
    testing::InitGoogleTest(&argc, argv);
    // Child processes fork from this one, so they share its temporary home.
    GTEST_FLAG_SET(death_test_style, "fast");
    return RUN_ALL_TESTS();
}
