// Environment variables and a Wayland compositor's socket for tests of how a
// display is chosen: each set for a scope and put back, or taken away, after it.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace kvarnel_testing {

// For a test program, before Qt starts: the kits' own light look whatever the
// desktop running the tests prefers (Qt's `platformTheme`, none by default),
// no session bus or gsettings to ask (their threads and fork also break the
// thread sanitizer's runs), and no notes from Qt's platform.
void UseTheKitsOwnLook(const char* platformTheme = "");

// Sets the variables given (a null value unsets one) and puts back the old
// values when it goes.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    struct Saved {
        const char* name;
        bool had;
        std::string value;
    };
    std::vector<Saved> fSaved;
};

// A socket named like a compositor's in a folder that takes connections (and
// says nothing), removed when it goes. Listening() is false where it could not
// be made.
class CompositorSocket {
public:
    CompositorSocket(const std::string& folder, const std::string& name);
    ~CompositorSocket();
    CompositorSocket(const CompositorSocket&) = delete;
    CompositorSocket& operator=(const CompositorSocket&) = delete;
    bool Listening() const { return fSocket >= 0; }

private:
    std::string fPath;
    int fSocket = -1;
};

}  // namespace kvarnel_testing
