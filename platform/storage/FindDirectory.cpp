#include "platform/storage/FindDirectory.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/storage/Path.h"
#include "platform/support/StatusText.h"

status_t find_directory(directory_which which, BPath* path, bool create, BVolume* /*volume*/) {
    if (path == nullptr || which != B_USER_DIRECTORY)
        return B_BAD_VALUE;
    std::string home;
    const char* env = std::getenv("HOME");
    if (env != nullptr && env[0] == '/') {
        home = env;
    } else {
        struct passwd* pw = getpwuid(getuid());
        if (pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/')
            home = pw->pw_dir;
    }
    if (home.empty())
        return B_ENTRY_NOT_FOUND;
    struct stat st;
    if (stat(home.c_str(), &st) != 0) {
        if (!create)
            return B_ENTRY_NOT_FOUND;
        if (mkdir(home.c_str(), 0755) != 0 && errno != EEXIST)
            return status_from_errno(errno);
    } else if (!S_ISDIR(st.st_mode)) {
        return B_NOT_A_DIRECTORY;
    }
    return path->SetTo(home.c_str());
}
