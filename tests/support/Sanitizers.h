#pragma once
#include <gtest/gtest.h>

// Skips, in the sanitizer build, a long run whose outcome does not depend on the build (crash
// safety, many levels of play): there it would take minutes, the release build runs it, and the
// soak puts far more play under the sanitizers.
#ifdef __SANITIZE_ADDRESS__
#define SKIP_UNDER_SANITIZERS(reason) GTEST_SKIP() << (reason)
#else
#define SKIP_UNDER_SANITIZERS(reason) static_cast<void>(0)
#endif
