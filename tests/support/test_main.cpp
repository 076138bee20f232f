// The test programs' main: the program's resources, then GoogleTest (each test's fixture
// puts the layer on its headless backend).
#include "platform/resource.h"
#include "resources/resources.h"

#include <gtest/gtest.h>


int main(int argc, char** argv) {
    RegisterResources(&programResources);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
