// The engine runs once for the whole program.
#include "tests/app/support/app_test_support.h"

static ::testing::Environment* const engineEnvironment =
    ::testing::AddGlobalTestEnvironment(new apptest::TEngineEnvironment);
