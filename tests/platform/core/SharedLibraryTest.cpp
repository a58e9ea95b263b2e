// Libraries opened when first needed: a function that is there works, and a missing library
// or function is a null pointer with the loader's reason, never a stop.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "platform/kernel/SharedLibrary.h"

namespace {

TEST(SharedLibrary, AFunctionIsFoundOrTheReasonSaid) {
    std::string reason;
    const auto version =
        shared_library_function_as<decltype(&zlibVersion)>("libz.so.1", "zlibVersion", &reason);
    ASSERT_NE(version, nullptr) << reason;
    EXPECT_STREQ(version(), ZLIB_VERSION);

    const struct {
        const char* soname;
        const char* name;
        const char* reasonNames;
    } missing[] = {
        {"libkvarnel-none.so.1", "anything", "libkvarnel-none.so.1"},
        {"libz.so.1", "kvarnel_no_such_function", "kvarnel_no_such_function"},
    };
    for (const auto& m : missing) {
        SCOPED_TRACE(m.name);
        reason.clear();
        EXPECT_EQ(shared_library_function(m.soname, m.name, &reason), nullptr);
        EXPECT_NE(reason.find(m.reasonNames), std::string::npos) << reason;
        EXPECT_EQ(shared_library_function(m.soname, m.name), nullptr);
    }
}

}  // namespace
