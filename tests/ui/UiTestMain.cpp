// The toolkit's tests run with GDI+ started once for the whole program, as
// the application does at start-up.
#include <gtest/gtest.h>

#include "ui/core/GdiPlus.h"

namespace {
class GdiplusEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(StartGdiplus()) << "GDI+ did not start"; }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new GdiplusEnvironment);
}  // namespace
