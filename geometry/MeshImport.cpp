/*
 * Reads a mesh file by checking it in this process and leaving the parsing to a child process.
 * Read goes from the name to the descriptor, the file's kind and its first bytes, and starts the
 * child only when all of these fit. The child's output is then collected up to a limit and
 * accepted only if both the stream check and the exit status agree. Every failure comes back as a
 * result with ok false and a phrase for the user. The only state shared between reads is the
 * importer's path, which a mutex guards.
 */
#include "geometry/MeshImport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "geometry/MeshStream.h"
#include "platform/support/StatusText.h"

namespace {

std::mutex programLock;
std::string programOverride;

MeshImportResult Refused(std::string reason) {
    MeshImportResult result;
    result.reason = std::move(reason);
    return result;
}

// The folder of the running program.
std::string ProgramFolder() {
    char path[4096];
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    const std::string exe(path, length);
    const size_t slash = exe.rfind('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

std::string SignalName(int signal) {
    const char* name = strsignal(signal);
    return name ? name : "signal " + std::to_string(signal);
}

std::string Seconds(bigtime_t microseconds) {
    char text[32];
    // %g drops trailing zeros: 30000000 gives "30 seconds", 1500000 gives "1.5 seconds".
    snprintf(text, sizeof text, "%g second%s", microseconds / 1e6,
             microseconds == 1000000 ? "" : "s");
    return text;
}

// The phrase for a child that did not send a mesh.
std::string EndReason(const ChildEnd& end, bigtime_t timeout) {
    switch (end.kind) {
        case ChildEnd::kStopped:
            return "the reading was stopped";
        case ChildEnd::kTimedOut:
            return "the importer took longer than " + Seconds(timeout);
        case ChildEnd::kTooMuch:
            return "the importer's answer was too long";
        case ChildEnd::kSignalled:
            // The kernel sends SIGXCPU when the processor-time limit is reached, so this is
            // reported as a limit and not as a crash.
            if (end.code == SIGXCPU) {
                return "the importer used more than " + std::to_string(kImportCpuSeconds) +
                       " seconds of processor time";
            }
            return "the importer crashed (" + SignalName(end.code) + ")";
        case ChildEnd::kExited:
            break;
    }
    return "the importer failed (exit status " + std::to_string(end.code) + ")";
}

}  // namespace

std::string ImporterProgram() {
    {
        // The lock is held only while the override is copied, not during the lookup of the
        // program's folder.
        std::lock_guard<std::mutex> guard(programLock);
        if (!programOverride.empty())
            return programOverride;
    }
    return ProgramFolder() + "/" KVARNEL_IMPORTER_FROM_BINDIR "/kvarnel-import";
}

// An empty path brings back the default location.
void SetImporterProgram(const std::string& path) {
    std::lock_guard<std::mutex> guard(programLock);
    programOverride = path;
}

MeshImportResult MeshImport::Read(const char* path, bigtime_t timeout) {
    const MeshFormat format = MeshFormatOfName(path);
    const MeshFormatInfo* info = FindMeshFormat(format);
    if (!info)
        return Refused("its name does not end with the extension of a format Kvarnel reads");
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return Refused(status_text(status_from_errno(errno)));
    // Closes the descriptor on every return below, including the refusals.
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat st;
    // Asking the descriptor rather than the path means that the checks and the child see the same
    // file, even if the name is replaced meanwhile.
    if (fstat(fd, &st) != 0)
        return Refused(status_text(status_from_errno(errno)));
    // A directory can be opened for reading, so open reports no error for it.
    if (S_ISDIR(st.st_mode))
        return Refused(status_text(status_from_errno(EISDIR)));
    if (!S_ISREG(st.st_mode))
        return Refused("it is not a regular file");
    if (st.st_size == 0)
        return Refused("the file is empty");
    char head[kMeshFormatHeadSize];
    // pread leaves the file offset alone, so the descriptor is still at the start when it goes to
    // the child.
    const ssize_t got = pread(fd, head, sizeof head, 0);
    // A read of 0 bytes sets no errno, so EIO stands in for it.
    if (got <= 0)
        return Refused(status_text(status_from_errno(got < 0 ? errno : EIO)));
    if (!ContentLooksLike(format, head, static_cast<size_t>(got), st.st_size))
        return Refused(std::string("its content is not that of a ") + info->name + " file");

    // The child reads the file through the descriptor; the name only tells it the format
    // and where side files such as a glTF's buffers lie.
    std::string name = path;
    // "/a/b.obj" gives "/a", "/b.obj" gives "/" and "b.obj" gives ".".
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? "."
                               : slash == 0               ? "/"
                                                          : name.substr(0, slash);
    const std::string program = ImporterProgram();
    const status_t started = child_.Start(program, {info->extensions, folder}, fd);
    if (started != B_OK)
        return Refused(std::string("the importer could not be started: ") + status_text(started));
    // The longest stream that can pass the check: 12 bytes for a vertex's three floats and 12 for
    // a triangle's three indices, 603979792 bytes with the header.
    const size_t limit =
        kMeshStreamHeaderSize + size_t{kMaxStreamVertices} * 12 + size_t{kMaxStreamTriangles} * 12;
    const ChildEnd end = child_.Finish(timeout, limit);
    if (end.kind != ChildEnd::kExited)
        return Refused(EndReason(end, timeout));

    MeshImportResult result;
    result.format = format;
    const StreamVerdict verdict =
        CheckMeshStream(end.output.data(), end.output.size(), &result.mesh, &result.reason);
    // A complete mesh does not outweigh a failing exit status.
    if (verdict == StreamVerdict::kMesh && end.code != 0)
        return Refused(EndReason(end, timeout));
    // With no output at all, the exit status says more than "cut short" would.
    if (verdict == StreamVerdict::kDamaged && end.code != 0 && end.output.empty())
        return Refused(EndReason(end, timeout));
    // CheckMeshStream has already filled in the reason, and ok is still false.
    if (verdict != StreamVerdict::kMesh)
        return result;
    // The stream check lets a mesh of 0 vertices through, so the promise of at least one vertex is
    // kept here.
    if (result.mesh.positions.empty())
        return Refused("it holds no vertices");
    result.ok = true;
    return result;
}
