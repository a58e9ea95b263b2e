// Small helpers for tests that need files: a small model, a fresh directory and captured log
// lines.
#pragma once

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// One mesh as the exporter writes it: three vertices, the largest absolute coordinate 4,
// and one face.
inline constexpr char kWorkedMesh[] =
    "Tri-mesh, Vertices: 3     Faces: 1\n"
    "Vertex list:\n"
    "Vertex 0:  X: -2.0     Y: 0.5     Z: 1.0\n"
    "Vertex 1:  X: 4.0     Y: -1.0     Z: 0.0\n"
    "Vertex 2:  X: 0.0     Y: 3.0     Z: -0.5\n"
    "Face list:\n"
    "Face 0:    A:0 B:1 C:2 AB:1 BC:1 CA:1\n";

class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/kvarnel-test-XXXXXX";
        char* made = mkdtemp(pattern);
        path_ = made != nullptr ? made : "";
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

    std::string Write(const std::string& name, const std::string& content) const {
        std::string path = File(name);
        std::ofstream(path, std::ios::binary) << content;
        return path;
    }

    // Names in the directory, sorted.
    std::string Listing() const {
        std::string names;
        std::vector<std::string> all;
        for (const auto& e : std::filesystem::directory_iterator(path_))
            all.push_back(e.path().filename().string());
        std::sort(all.begin(), all.end());
        for (const std::string& n : all)
            names += n + " ";
        return names;
    }

private:
    std::string path_;
};

// A character device that discards what is written to it: a copy of /dev/null made in dir
// where the system allows, else /dev/null itself when this process could not replace it
// anyway; "" when neither is safe.
inline std::string WritableDevice(const TempDir& dir) {
    const std::string copy = dir.File("null");
    if (mknod(copy.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0)
        return copy;
    return geteuid() != 0 ? "/dev/null" : "";
}

// Whether the file system of folder makes unnamed files (O_TMPFILE); overlayfs before Linux
// 6.6 does not, and a save there holds its new content under a hidden name.
inline bool MakesUnnamedFiles(const std::string& folder) {
    int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    close(fd);
    return true;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A FILE* whose output the test can read back.
class LogCapture {
public:
    LogCapture() : file_(open_memstream(&buffer_, &size_)) {}
    ~LogCapture() {
        if (file_ != nullptr)
            fclose(file_);
        free(buffer_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    FILE* File() const { return file_; }
    std::string Text() {
        fflush(file_);
        return std::string(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    size_t size_ = 0;
    FILE* file_;
};
