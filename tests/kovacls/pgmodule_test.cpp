// The PostgreSQL engine as a module of its own: a module that cannot be
// loaded is the component's error naming the file, and a later load from the
// right folder still works.  (Each test runs in a process of its own.)
#include <gtest/gtest.h>

#include "kovacls/Engine.h"
#include "kovacls/Errors.h"

namespace {

TEST(PostgresModule, AModuleThatIsNotThereIsAComponentErrorNamingItsFile) {
  try {
    kovacls::detail::LoadPostgresModule("/nonexistent/folder");
    ADD_FAILURE() << "a module was loaded from a folder that does not exist";
  } catch (const values::ComError& e) {
    EXPECT_EQ(static_cast<std::uint32_t>(e.Error()), static_cast<std::uint32_t>(kovacls::Error::ConnectFailed));
    EXPECT_NE(e.Description().find("/nonexistent/folder/libkovapg.so"), std::string::npos) << e.Description();
  }
  // The module beside this program loads, and makes an engine.
  EXPECT_EQ(kovacls::detail::MakePostgresEngine()->Kind(), schema::Engine::PostgreSQL);
}

}  // namespace
