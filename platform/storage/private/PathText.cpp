/*
 * Works on path text alone, apart from asking for the current directory: the files named need not
 * exist, and links are not resolved. ParentText and LeafText split at the last slash, so they suit
 * the form AbsolutePath gives, without a trailing slash.
 */
#include "platform/storage/private/PathText.h"

#include <unistd.h>

#include <climits>
#include <vector>

namespace kvarnel_private {

std::string AbsolutePath(const char* path) {
    if (path == nullptr || path[0] == '\0')
        return std::string();
    std::string text;
    if (path[0] != '/') {
        std::vector<char> cwd(PATH_MAX);
        if (getcwd(cwd.data(), cwd.size()) == nullptr)
            return std::string();
        text = cwd.data();
        text += '/';
    }
    text += path;

    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    // Each round takes one component: "/a//./b/" yields "a", ".", "b" and an empty last one, so
    // out becomes "/a/b".
    while (i < text.size()) {
        while (i < text.size() && text[i] == '/')
            i++;
        size_t end = text.find('/', i);
        if (end == std::string::npos)
            end = text.size();
        std::string_view part(text.data() + i, end - i);
        // ".." stays, because dropping it with the component before it could name another place
        // when that component is a symbolic link.
        if (!part.empty() && part != ".") {
            out += '/';
            out.append(part);
        }
        i = end;
    }
    if (out.empty())
        out.push_back('/');
    return out;
}

std::string ParentText(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string LeafText(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return path;
    return path.substr(slash + 1);
}

}  // namespace kvarnel_private
