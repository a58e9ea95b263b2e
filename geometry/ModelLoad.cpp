/*
 * Chooses between two ways of reading a file by its name, and brings both to one ModelLoad. Import
 * takes the mesh from MeshImport and passes it to Fit; the other way runs ReadModel and goes on to
 * Fit, through MeshOf, when fitting was asked for and the model read is over a limit. Fit replaces
 * the model and the status and fills in the summary, but leaves result.counts alone, so those stay
 * the counts of the file as read.
 */
#include "geometry/ModelLoad.h"

#include <cinttypes>

#include "geometry/Fit.h"
#include "geometry/Say.h"
#include "platform/storage/Entry.h"

namespace {

using kvarnel_private::Say;

// Caps the upper end alone: the callers pass counts made from sizes, which are not negative.
int32 Clamped(int64 value) {
    return value > INT32_MAX ? INT32_MAX : static_cast<int32>(value);
}

// "124,008"
// Built by appending: g++ 12 takes the inserts for an overlapping copy at -O3 with
// _FORTIFY_SOURCE (-Wrestrict), which stops the package's build.
std::string Grouped(int64 value) {
    const std::string digits = std::to_string(value);
    // Skipping the sign keeps a comma from landing right behind it: -124008 gives -124,008, not
    // -,124,008.
    const size_t sign = digits[0] == '-' ? 1 : 0;
    std::string grouped = digits.substr(0, sign);
    for (size_t i = sign; i < digits.size(); i++) {
        // A comma goes in where a multiple of three digits is left: in 124008 at i = 3, with three
        // to go.
        if (i > sign && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// The kept vertices and faces as a model, scaled as the reader scales.
MeshModel ModelOf(const Mesh& mesh, const FittedMesh& fitted, bool center) {
    MeshModel model;
    model.vertices.reserve(fitted.kept.size());
    for (uint32_t index : fitted.kept) {
        const float* p = &mesh.positions[size_t{index} * 3];
        model.vertices.push_back(Vertex{p[0], p[1], p[2], 0, 0});
    }
    model.faces.reserve(fitted.indices.size() / 3);
    // Corners are copied unchanged, so they have to number places in fitted.kept, the order the
    // vertices were added in above, not places in the mesh.
    for (size_t t = 0; t + 2 < fitted.indices.size(); t += 3) {
        model.faces.push_back(FaceDef{static_cast<int32>(fitted.indices[t]),
                                      static_cast<int32>(fitted.indices[t + 1]),
                                      static_cast<int32>(fitted.indices[t + 2])});
    }
    ScaleIntoUnit(model.vertices, center);
    model.hasFaces = !model.faces.empty();
    model.vertexCount = static_cast<int32>(model.vertices.size());
    model.faceCount = static_cast<int32>(model.faces.size());
    return model;
}

// Fits the mesh and reports it in result and fit.
void Fit(const Mesh& mesh, bool center, FILE* log, ModelLoad* load) {
    std::string missing;
    // A mesh exactly at both limits passes without the fitter being ready; one vertex or face more
    // needs it.
    if ((mesh.positions.size() / 3 > static_cast<size_t>(MAX_VERTICES) ||
         mesh.indices.size() / 3 > static_cast<size_t>(MAX_FACES)) &&
        !FitterReady(&missing)) {
        load->result.status = IMPORT_REFUSED;
        load->reason =
            "the mesh is too large and it cannot be fitted without meshoptimizer (" + missing + ")";
        return;
    }
    const FittedMesh fitted = FitToLimits(mesh, MAX_VERTICES, MAX_FACES);
    load->result.model = ModelOf(mesh, fitted, center);
    load->result.status = load->result.model.hasFaces ? B_OK : NO_WIREFRAME_DATA;
    FitSummary& fit = load->fit;
    fit.vertices = static_cast<int64>(mesh.positions.size() / 3);
    fit.faces = static_cast<int64>(mesh.indices.size() / 3);
    fit.points = load->result.model.vertexCount;
    fit.keptFaces = load->result.model.faceCount;
    // Judged by the counts alone: a mesh that keeps as many vertices and faces as it had logs no
    // sentence.
    fit.fitted = fit.points != fit.vertices || fit.keptFaces != fit.faces;
    if (fit.fitted)
        Say(log, "%s\n", FitSentence(fit).c_str());
}

ModelLoad Import(const char* path, const LoadRequest& request, FILE* log, MeshImport* import) {
    ModelLoad load;
    MeshImport own;
    // The caller's object does the read when there is one, so that a stop asked of it reaches this
    // read; otherwise a local one serves.
    MeshImportResult read = (import ? import : &own)->Read(path);
    if (!read.ok) {
        load.result.status = IMPORT_REFUSED;
        load.reason = read.reason;
        return load;
    }
    const int64 vertexCount = static_cast<int64>(read.mesh.positions.size() / 3);
    const int64 faceCount = static_cast<int64>(read.mesh.indices.size() / 3);
    Say(log, "Vertices: %" PRId64 "\n", vertexCount);
    Say(log, "Faces: %" PRId64 "\n", faceCount);
    // Taken before the fitting, and capped at INT32_MAX, while the log lines above give the full
    // 64-bit numbers.
    load.result.counts.vertices = Clamped(vertexCount);
    load.result.counts.faces = Clamped(faceCount);
    Fit(read.mesh, request.reader.center, log, &load);
    return load;
}

// A 3D Studio model over the limits as a mesh: its scaled vertices, and the faces whose
// corners all name one of them (the reader keeps corners as written).
Mesh MeshOf(const MeshModel& model) {
    Mesh mesh;
    mesh.positions.reserve(model.vertices.size() * 3);
    for (const Vertex& v : model.vertices) {
        mesh.positions.push_back(v.x);
        mesh.positions.push_back(v.y);
        mesh.positions.push_back(v.z);
    }
    // With 4 vertices, corners 0 to 3 pass; a face 1, 2, 4 is dropped whole, which keeps the
    // indices in threes.
    const auto inside = [&](int32 corner) {
        return corner >= 0 && static_cast<size_t>(corner) < model.vertices.size();
    };
    for (const FaceDef& face : model.faces) {
        if (inside(face.a) && inside(face.b) && inside(face.c)) {
            for (int32 corner : {face.a, face.b, face.c})
                mesh.indices.push_back(static_cast<uint32_t>(corner));
        }
    }
    return mesh;
}

}  // namespace

bool IsImportedFile(const char* path) {
    return MeshFormatOfName(path) != MeshFormat::kNone;
}

ModelLoad LoadAnyModel(const char* path, const LoadRequest& request, FILE* log,
                       MeshImport* import) {
    if (IsImportedFile(path))
        return Import(path, request, log, import);
    ModelLoad load;
    entry_ref ref(path);
    ReaderOptions options = request.reader;
    // Has the reader return a model over the limits instead of MODEL_TOO_LARGE, so that there is
    // something to fit.
    options.overLimits = request.fit;
    load.result = ReadModel(&ref, options, log);
    const MeshModel& model = load.result.model;
    // The tables' real sizes are compared, not faceCount, which without a face list is the
    // header's number and has no faces behind it.
    if (!request.fit || !load.result.HasModel() ||
        (model.vertices.size() <= static_cast<size_t>(MAX_VERTICES) &&
         model.faces.size() <= static_cast<size_t>(MAX_FACES)))
        return load;
    // Read before Fit, because model refers to load.result.model, which Fit replaces.
    const bool hadFaces = model.hasFaces;
    Fit(MeshOf(model), request.reader.center, log, &load);
    // Without a face list the model stays one of points, as the reader said.
    if (!hadFaces)
        load.result.status = NO_WIREFRAME_DATA;
    return load;
}

std::string FitSentence(const FitSummary& fit) {
    return Grouped(fit.vertices) + " vertices and " + Grouped(fit.faces) + " faces fitted to " +
           Grouped(fit.points) + " points and " + Grouped(fit.keptFaces) + " faces";
}
