// Reads a mesh file of another program (MeshFormat.h) through the importer, a program of
// its own run as a child process: the readers of those formats have crashed on damaged
// files, and a crash, a hang or a runaway allocation there must end only that child. What
// comes back is checked (MeshStream.h) before anything uses it.
#pragma once

#include <string>

#include "geometry/Mesh.h"
#include "geometry/MeshFormat.h"
#include "platform/kernel/ChildProcess.h"

// The limits the importer sets on itself, and how long the parent waits for it.
constexpr uint64_t kImportMemoryLimit = uint64_t{2} << 30;  // bytes of address space
constexpr int kImportCpuSeconds = 20;
constexpr bigtime_t kImportTimeout = 30'000'000;  // microseconds

struct MeshImportResult {
    bool ok = false;
    Mesh mesh;           // with ok: the whole scene, at least one vertex
    std::string reason;  // without ok: why the file was refused, as a phrase
    MeshFormat format = MeshFormat::kNone;
};

// One read. Read runs on one thread; Stop may come from any other.
class MeshImport {
public:
    // Reads the file at path, whose name must end with one of the formats' extensions;
    // the importer is killed once it runs longer than timeout microseconds.
    MeshImportResult Read(const char* path, bigtime_t timeout = kImportTimeout);

    // Ends a Read under way (or the next one) at once; it comes back refused.
    void Stop() { child_.Stop(); }

private:
    ChildProcess child_;
};

// The importer program: kvarnel-import in the library folder beside the running program's
// folder, as installed and as built. Tests may name another.
std::string ImporterProgram();
void SetImporterProgram(const std::string& path);
