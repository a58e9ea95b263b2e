// Catches the kits' misuse reports in tests, in every build: while a MisuseLog
// lives, each report is kept instead of stopping a debug build.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/support/Misuse.h"

namespace kvarnel_testing {

class MisuseLog {
public:
    MisuseLog() : fPrevious(kvarnel_private::SetMisuseCatcher(&Catch)) { Clear(); }
    ~MisuseLog() { kvarnel_private::SetMisuseCatcher(fPrevious); }
    MisuseLog(const MisuseLog&) = delete;
    MisuseLog& operator=(const MisuseLog&) = delete;

    // Any thread: the sentences reported so far, oldest first.
    std::vector<std::string> Sentences() const {
        std::lock_guard guard(Mutex());
        return Kept();
    }
    void Clear() {
        std::lock_guard guard(Mutex());
        Kept().clear();
    }

private:
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<std::string>& Kept() {
        static std::vector<std::string> kept;
        return kept;
    }
    static void Catch(const std::string& sentence) {
        std::lock_guard guard(Mutex());
        Kept().push_back(sentence);
    }

    kvarnel_private::MisuseCatcher fPrevious;
};

}  // namespace kvarnel_testing
