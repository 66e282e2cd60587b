// Deletes the test program's widget application once all tests have run.
#include "SaverTestSupport.h"

#include <gtest/gtest.h>

namespace {

class CQtApplicationEnvironment : public ::testing::Environment {
public:
    void TearDown() override { saver_test::Application().reset(); }
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new CQtApplicationEnvironment);

} // namespace
