// The importer: reads one mesh file of a format the parent names, from standard input,
// and writes it to standard output as a mesh stream (geometry/MeshStream.h), or a
// refusal with its reason. Run by the parent as a child process (geometry/MeshImport.h),
// under limits of its own, so that a reader's fault ends only this process.
//
// usage: kvarnel-import EXTENSION FOLDER < FILE > STREAM
//   EXTENSION one of the formats' extensions; FOLDER where the file's side files lie.
#include <sys/resource.h>
#include <unistd.h>

#include <assimp/BaseImporter.h>
#include <assimp/importerdesc.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <cerrno>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "geometry/MeshFormat.h"
#include "geometry/MeshImport.h"
#include "geometry/MeshStream.h"
#include "import/ObjMesh.h"
#include "import/OffMesh.h"
#include "import/PlyMesh.h"
#include "import/SceneMesh.h"

namespace {

// The assimp reader of each format; no other is ever tried on the file. OBJ, PLY and OFF
// are read by readers of our own.
const char* ReaderName(MeshFormat format) {
    switch (format) {
        case MeshFormat::kStl:
            return "Stereolithography (STL) Importer";
        case MeshFormat::kGltf:
        case MeshFormat::kGlb:
            return "glTF2 Importer";
        case MeshFormat::k3ds:
            return "Discreet 3DS Importer";
        case MeshFormat::kCollada:
            return "Collada Importer";
        case MeshFormat::kObj:
        case MeshFormat::kPly:
        case MeshFormat::kOff:
        case MeshFormat::kNone:
            break;
    }
    return nullptr;
}

void LimitItself() {
#ifndef KVARNEL_SANITIZED
    // The sanitizers reserve terabytes of address space, so only plain builds are limited.
    const rlimit memory = {kImportMemoryLimit, kImportMemoryLimit};
    setrlimit(RLIMIT_AS, &memory);
#endif
    const rlimit cpu = {static_cast<rlim_t>(kImportCpuSeconds),
                        static_cast<rlim_t>(kImportCpuSeconds + 1)};
    setrlimit(RLIMIT_CPU, &cpu);
}

bool WriteAll(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t put = write(STDOUT_FILENO, p, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        p += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

int Refuse(const std::string& reason) {
    const std::string stream = RefusalStream(reason);
    WriteAll(stream.data(), stream.size());
    return 1;
}

bool ReadInput(std::string* bytes) {
    for (;;) {
        const size_t had = bytes->size();
        bytes->resize(had + (had < (1 << 20) ? (1 << 20) : had));
        const ssize_t got = read(STDIN_FILENO, bytes->data() + had, bytes->size() - had);
        if (got < 0 && errno == EINTR) {
            bytes->resize(had);
            continue;
        }
        bytes->resize(had + (got > 0 ? got : 0));
        if (got == 0)
            return true;
        if (got < 0)
            return false;
    }
}

// Leaves only the one reader in the importer.
bool KeepOnlyReader(Assimp::Importer* importer, const char* name) {
    std::vector<Assimp::BaseImporter*> others;
    bool found = false;
    for (size_t i = 0; i < importer->GetImporterCount(); i++) {
        const aiImporterDesc* info = importer->GetImporterInfo(i);
        if (info && std::strcmp(info->mName, name) == 0)
            found = true;
        else
            others.push_back(importer->GetImporter(i));
    }
    for (Assimp::BaseImporter* other : others) {
        importer->UnregisterLoader(other);
        delete other;
    }
    return found;
}

std::string OutOfMemory() {
    return "reading it needs more memory than the importer's limit of " +
           std::to_string(kImportMemoryLimit >> 30) + " GiB";
}

// The reader's own message, on one line.
std::string ReaderMessage(const char* text) {
    std::string message = text && *text ? text : "no reason given";
    for (char& c : message) {
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    }
    while (!message.empty() && message.back() == ' ')
        message.pop_back();
    return message;
}

int Send(const Mesh& mesh) {
    if (mesh.positions.empty())
        return Refuse("it holds no vertices");
    if (mesh.positions.size() / 3 > kMaxStreamVertices ||
        mesh.indices.size() / 3 > kMaxStreamTriangles)
        return Refuse("it holds more vertices or faces than Kvarnel can take");
    const std::string header = MeshStreamHeader(mesh);
    if (!WriteAll(header.data(), header.size()) ||
        !WriteAll(mesh.positions.data(), mesh.positions.size() * sizeof(float)) ||
        !WriteAll(mesh.indices.data(), mesh.indices.size() * sizeof(uint32_t)))
        return 1;
    return 0;
}

int Import(const char* extension, const char* folder) {
    const MeshFormat format = MeshFormatOfName((std::string("file.") + extension).c_str());
    if (format == MeshFormat::kNone)
        return Refuse(std::string("the importer does not read '") + extension + "' files");
    std::string bytes;
    if (!ReadInput(&bytes))
        return Refuse(std::string("the file could not be read: ") + std::strerror(errno));
    if (bytes.empty())
        return Refuse("the file is empty");
    std::string utf8;
    if (Utf16TextAsUtf8(format, bytes, &utf8))
        bytes.swap(utf8);
    // Side files (a glTF's buffers, an OBJ's materials) are named relative to the file.
    if (chdir(folder) != 0)
        return Refuse(std::string("its folder could not be entered: ") + std::strerror(errno));

    Mesh mesh;
    std::string reason;
    if (format == MeshFormat::kObj) {
        if (!ObjToMesh(bytes, &mesh, &reason))
            return Refuse(reason);
        return Send(mesh);
    }
    if (format == MeshFormat::kPly) {
        if (!PlyToMesh(bytes, &mesh, &reason))
            return Refuse(reason);
        return Send(mesh);
    }
    if (format == MeshFormat::kOff) {
        if (!OffToMesh(bytes, &mesh, &reason))
            return Refuse(reason);
        return Send(mesh);
    }

    const char* reader = ReaderName(format);
    Assimp::Importer importer;
    if (!KeepOnlyReader(&importer, reader))
        return Refuse(std::string("this assimp has no ") + reader);
    // Positions only: no normals, no welding of assimp's own (ours is a hash), no checks that
    // cost a pass over the scene (the parent checks what it gets).
    const aiScene* scene =
        importer.ReadFileFromMemory(bytes.data(), bytes.size(), aiProcess_Triangulate, extension);
    if (!scene) {
        const std::string message = ReaderMessage(importer.GetErrorString());
        if (message == "std::bad_alloc")
            return Refuse(OutOfMemory());
        return Refuse("the importer refused it: " + message);
    }
    if (!SceneToMesh(*scene, format != MeshFormat::k3ds, &mesh, &reason))
        return Refuse(reason);
    importer.FreeScene();
    return Send(mesh);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        static const char usage[] = "usage: kvarnel-import EXTENSION FOLDER < FILE > STREAM\n";
        (void)!write(STDERR_FILENO, usage, sizeof usage - 1);
        return 2;
    }
    LimitItself();
    try {
        return Import(argv[1], argv[2]);
    } catch (const std::bad_alloc&) {
        return Refuse(OutOfMemory());
    } catch (const std::exception& e) {
        return Refuse(std::string("the importer failed: ") + ReaderMessage(e.what()));
    }
}
