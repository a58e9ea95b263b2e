#include "platform/private/WindowList.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace kvarnel_private {

namespace {

std::mutex gMutex;
std::vector<BWindow*> gWindows;

}  // namespace

void WindowList::Add(BWindow* window) {
    std::lock_guard<std::mutex> guard(gMutex);
    gWindows.push_back(window);
}

void WindowList::Remove(BWindow* window) {
    std::lock_guard<std::mutex> guard(gMutex);
    gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), window), gWindows.end());
}

int32 WindowList::Count() {
    std::lock_guard<std::mutex> guard(gMutex);
    return static_cast<int32>(gWindows.size());
}

BWindow* WindowList::At(int32 index) {
    std::lock_guard<std::mutex> guard(gMutex);
    if (index < 0 || static_cast<size_t>(index) >= gWindows.size())
        return nullptr;
    return gWindows[static_cast<size_t>(index)];
}

}  // namespace kvarnel_private
