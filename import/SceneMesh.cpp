/*
 * Flattens an assimp scene into one mesh by walking its nodes with an explicit stack. SceneToMesh
 * pairs each node with its accumulated transform and hands the meshes the node names to
 * AppendMesh, which checks, moves and appends them. A mesh named by several nodes is therefore
 * appended once for each. Welding runs once at the end, over all the appended vertices, so it also
 * joins vertices of different meshes.
 */
#include "import/SceneMesh.h"

#include <assimp/scene.h>

#include <cmath>
#include <utility>
#include <vector>

#include "import/Weld.h"

namespace {

// Appends the mesh's vertices moved by transform, and its triangles over them.
bool AppendMesh(const aiMesh& source, const aiMatrix4x4& transform, Mesh* mesh,
                std::string* reason) {
    // Face indices count from the source mesh's own first vertex: with 8 vertices already here,
    // corner 2 is stored as 10.
    const size_t first = mesh->positions.size() / 3;
    if (source.mNumVertices > 0 && !source.mVertices) {
        *reason = "a mesh has no vertex positions";
        return false;
    }
    mesh->positions.reserve(mesh->positions.size() + size_t{source.mNumVertices} * 3);
    for (unsigned i = 0; i < source.mNumVertices; i++) {
        const aiVector3D& local = source.mVertices[i];
        if (!std::isfinite(local.x) || !std::isfinite(local.y) || !std::isfinite(local.z)) {
            *reason = "a vertex coordinate is not a finite number";
            return false;
        }
        const aiVector3D world = transform * local;
        // Finite input can still overflow a float when moved, hence a second check with its own
        // reason.
        for (float coordinate : {world.x, world.y, world.z}) {
            if (!std::isfinite(coordinate)) {
                *reason = "a vertex moved by its node's transform is not a finite number";
                return false;
            }
            mesh->positions.push_back(coordinate);
        }
    }
    for (unsigned f = 0; f < source.mNumFaces && source.mFaces; f++) {
        const aiFace& face = source.mFaces[f];
        if (face.mNumIndices > 0 && !face.mIndices) {
            *reason = "a face has no corners";
            return false;
        }
        // All of a face's corners are checked before its first triangle is added, those of points
        // and lines included.
        for (unsigned c = 0; c < face.mNumIndices; c++) {
            if (face.mIndices[c] >= source.mNumVertices) {
                *reason = "a face names a vertex its mesh does not have";
                return false;
            }
        }
        // Triangulated already; a polygon left over becomes a fan.
        for (unsigned c = 2; c < face.mNumIndices; c++) {
            for (unsigned corner : {0u, c - 1, c})
                mesh->indices.push_back(static_cast<uint32_t>(first + face.mIndices[corner]));
        }
    }
    return true;
}

}  // namespace

bool SceneToMesh(const aiScene& scene, bool rootAxes, Mesh* mesh, std::string* reason) {
    *mesh = {};
    if (!scene.mMeshes)
        return true;
    // Depth first through the node tree without recursion, which a deep file would exhaust.
    std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending;
    if (scene.mRootNode)
        pending.emplace_back(scene.mRootNode,
                             rootAxes ? scene.mRootNode->mTransformation : aiMatrix4x4());
    bool reached = false;
    while (!pending.empty()) {
        // A copy, since pop_back destroys the entry and the pushes below may move the stack's
        // storage.
        const auto [node, transform] = pending.back();
        pending.pop_back();
        for (unsigned i = 0; i < node->mNumMeshes && node->mMeshes; i++) {
            const unsigned index = node->mMeshes[i];
            if (index >= scene.mNumMeshes || !scene.mMeshes[index])
                continue;
            reached = true;
            if (!AppendMesh(*scene.mMeshes[index], transform, mesh, reason))
                return false;
        }
        // Pushed last to first, so that the first child is popped next and the tree's order holds.
        // The parent's transform stands on the left of the product, so the child's own is applied
        // first.
        for (unsigned i = node->mNumChildren; i-- > 0 && node->mChildren;) {
            const aiNode* child = node->mChildren[i];
            if (child)
                pending.emplace_back(child, transform * child->mTransformation);
        }
    }
    // A scene whose nodes name none of its meshes still has them, where they lie.
    if (!reached) {
        for (unsigned i = 0; i < scene.mNumMeshes; i++) {
            if (scene.mMeshes[i] && !AppendMesh(*scene.mMeshes[i], aiMatrix4x4(), mesh, reason))
                return false;
        }
    }
    WeldPositions(mesh);
    return true;
}
