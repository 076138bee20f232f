// The test programs' main: headless Qt, the program's resources, then GoogleTest.
#include "platform/resource.h"
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    RegisterResources(&programResources);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
