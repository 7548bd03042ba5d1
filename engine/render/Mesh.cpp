/*
 * Keeps a mesh's vertex arrays, per-sub-mesh index lists, bounds and patches in step, and builds
 * meshes from OBJ text or built-in shape names. The setters replace an array and bump the version
 * by which the renderer notices new data. Patches describe the current triangle order and
 * positions of sub-mesh 0, so the setters that alter either drop them, and splitIntoPatches has to
 * run after the vertices and indices are final. Loading tries the built-in shapes first, then
 * reads a file, whose parser fills a mesh through the same setters.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/render/GlApi.h"

namespace engine {

Mesh::~Mesh() {
    // Generation 0 means nothing was uploaded. Buffer names die with their GL context, and a newer
    // context may have handed the same numbers to other objects, so they are deleted only while
    // the context that made them is current.
    if (gpu_.generation && gpu_.generation == gl::contextGeneration()) {
        glDeleteVertexArrays(1, &gpu_.vao);
        glDeleteBuffers(1, &gpu_.vbo);
        glDeleteBuffers(1, &gpu_.ibo);
    }
}

void Mesh::setVertices(std::vector<Vec3> positions) {
    positions_ = std::move(positions);
    // Patch bounds were measured from the old positions.
    patches_.clear();
    recalculateBounds();
    changed();
}
void Mesh::setNormals(std::vector<Vec3> normals) {
    normals_ = std::move(normals);
    changed();
}
void Mesh::setUv(std::vector<Vec2> uv) {
    uv_ = std::move(uv);
    changed();
}
void Mesh::setColors(std::vector<Color> colors) {
    colors_ = std::move(colors);
    changed();
}
// Replaces one sub-mesh's triangles. A negative sub-mesh counts as 0, and a number past the end
// adds empty sub-meshes up to it. The index values are not checked against the vertices here;
// recalculateNormals and splitIntoPatches check for themselves.
void Mesh::setIndices(std::vector<std::uint32_t> indices, int subMesh) {
    if (subMesh < 0) subMesh = 0;
    if (subMesh >= subMeshCount()) subMeshes_.resize(static_cast<std::size_t>(subMesh) + 1);
    // Drops an incomplete last triangle: 7 indices become 7 / 3 * 3 = 6.
    indices.resize(indices.size() / 3 * 3);
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(indices);
    if (subMesh == 0) patches_.clear();
    changed();
}
void Mesh::setSubMeshCount(int count) {
    // At least one sub-mesh has to remain, because splitIntoPatches takes sub-mesh 0 without
    // asking. Shrinking discards the triangles of the removed sub-meshes.
    subMeshes_.resize(static_cast<std::size_t>(std::max(1, count)));
    changed();
}

const std::vector<std::uint32_t>& Mesh::indices(int subMesh) const {
    // An out-of-range sub-mesh reads as an empty list; it is static so that the returned reference
    // outlives the call.
    static const std::vector<std::uint32_t> none;
    if (subMesh < 0 || subMesh >= subMeshCount()) return none;
    return subMeshes_[static_cast<std::size_t>(subMesh)];
}

std::size_t Mesh::triangleCount() const {
    std::size_t n = 0;
    for (auto& s : subMeshes_) n += s.size() / 3;
    return n;
}

// Adds each triangle's cross product to its three corners, then normalizes the sums. The cross
// product is twice the triangle's area long, so large triangles weigh more. Corners that share an
// index are smoothed together, while vertices duplicated at the same position keep a hard edge.
void Mesh::recalculateNormals() {
    std::vector<Vec3> n(positions_.size(), Vec3(0));
    const auto count = positions_.size();
    for (auto& s : subMeshes_)
        for (std::size_t i = 0; i + 2 < s.size(); i += 3) {
            const auto a = s[i], b = s[i + 1], c = s[i + 2];
            if (a >= count || b >= count || c >= count) continue;
            // Front faces wind clockwise: this cross product points out of the front.
            const Vec3 f = glm::cross(positions_[b] - positions_[a], positions_[c] - positions_[a]);
            n[a] += f;
            n[b] += f;
            n[c] += f;
        }
    for (auto& v : n) {
        const float l = glm::length(v);
        // A vertex used by no triangle, or whose triangles cancel out, has no direction to
        // normalize and gets up.
        v = l > 0 ? v / l : Vec3(0, 1, 0);
    }
    normals_ = std::move(n);
    changed();
}

// Sorts sub-mesh 0's triangles by grid cell and records one patch per occupied cell. Needs current
// bounds and indices. When it returns early the triangles keep their order and the mesh has no
// patches.
void Mesh::splitIntoPatches(int perSide) {
    patches_.clear();
    std::vector<std::uint32_t>& tri = subMeshes_[0];
    const std::size_t triangles = tri.size() / 3;
    if (perSide < 1 || triangles == 0) return;
    for (const std::uint32_t i : tri)
        if (i >= positions_.size()) return;  // a broken index list is drawn as it is
    // Across the bounds' two longest sides: x and z for ground, the height and one side for a
    // column.
    const Vec3 lo = bounds_.min(), e = bounds_.extents;
    // Picks the shortest axis to ignore. Ground with extents (50, 3, 50) gives thin = 1 and the
    // axes x and z; a column with extents (1, 8, 1) gives thin = 0 and the axes y and z.
    const int thin = e.x <= e.y && e.x <= e.z ? 0 : (e.y <= e.z ? 1 : 2);
    const int ua = thin == 0 ? 1 : 0, va = thin == 2 ? 1 : 2;
    // The floor keeps a mesh with no width along an axis from dividing by zero.
    const Vec2 size(std::max(e[ua] * 2, 1e-6f), std::max(e[va] * 2, 1e-6f));
    auto cellOf = [&](std::size_t t) {
        const Vec3 c =
            (positions_[tri[t * 3]] + positions_[tri[t * 3 + 1]] + positions_[tri[t * 3 + 2]]) /
            3.0f;
        // A centre on the far edge would give perSide itself, so the clamp puts it in the last
        // cell.
        const int x =
            std::clamp(static_cast<int>((c[ua] - lo[ua]) / size.x * perSide), 0, perSide - 1);
        const int z =
            std::clamp(static_cast<int>((c[va] - lo[va]) / size.y * perSide), 0, perSide - 1);
        // Nonzero when perSide is not a power of two. Interleaved bits would then leave gaps and
        // run past perSide * perSide, so plain row order is used.
        if (perSide & (perSide - 1)) return z * perSide + x;
        // A power of two goes in Z order: the patches a view sees, a wedge of the mesh, then lie
        // in a few runs of the list.
        int code = 0;
        // Bits of x go to the even places and bits of z to the odd ones. With perSide 4, x = 2 and
        // z = 1 give 4 + 2 = 6.
        for (int b = 0; (1 << b) < perSide; ++b)
            code |= ((x >> b) & 1) << (2 * b) | ((z >> b) & 1) << (2 * b + 1);
        return code;
    };
    // Counting sort of the triangles by cell, keeping their order within a cell.
    const int cells = perSide * perSide;
    std::vector<int> cell(triangles);
    std::vector<std::uint32_t> start(static_cast<std::size_t>(cells) + 1, 0);
    // Each count is stored one slot above its cell, so that the running sum below turns start[c]
    // into the first triangle of cell c and the last entry into the total. Counts 2, 0, 3 become
    // 0, 2, 2, 5.
    for (std::size_t t = 0; t < triangles; ++t)
        ++start[static_cast<std::size_t>((cell[t] = cellOf(t))) + 1];
    for (int c = 0; c < cells; ++c)
        start[static_cast<std::size_t>(c) + 1] += start[static_cast<std::size_t>(c)];
    std::vector<std::uint32_t> sorted(tri.size());
    // Write positions that advance as triangles are placed; start stays intact because the patches
    // are cut from it afterwards.
    std::vector<std::uint32_t> next(start.begin(), start.end() - 1);
    for (std::size_t t = 0; t < triangles; ++t) {
        const std::uint32_t at = next[static_cast<std::size_t>(cell[t])]++ * 3;
        for (int k = 0; k < 3; ++k) sorted[at + k] = tri[t * 3 + k];
    }
    // Written straight into the sub-mesh, not through setIndices.
    tri = std::move(sorted);
    for (int c = 0; c < cells; ++c) {
        const std::uint32_t first = start[static_cast<std::size_t>(c)] * 3;
        const std::uint32_t end = start[static_cast<std::size_t>(c) + 1] * 3;
        // An empty cell gets no patch, so a patch's position in the list is not its cell number.
        if (first == end) continue;
        Vec3 a = positions_[tri[first]], b = a;
        for (std::uint32_t i = first; i < end; ++i) {
            a = glm::min(a, positions_[tri[i]]);
            b = glm::max(b, positions_[tri[i]]);
        }
        patches_.push_back({first, end - first, {(a + b) * 0.5f, (b - a) * 0.5f}});
    }
    changed();
}

void Mesh::recalculateBounds() {
    if (positions_.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = positions_[0], hi = positions_[0];
    for (const Vec3& p : positions_) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds_.center = (lo + hi) * 0.5f;
    bounds_.extents = (hi - lo) * 0.5f;
}

namespace {

// Reads a Wavefront OBJ: v, vn, vt, f (polygons fanned into triangles, negative indices
// allowed), usemtl (a new sub-mesh). Vertices are unique per (v, vt, vn) triple.
std::shared_ptr<Mesh> readObj(const std::string& text, const std::string& file) {
    std::vector<Vec3> v, vn;
    std::vector<Vec2> vt;
    std::vector<Vec3> pos, nor;
    std::vector<Vec2> uv;
    // There is one sub-mesh from the start, for faces that come before any usemtl.
    std::vector<std::vector<std::uint32_t>> subs(1);
    std::map<std::tuple<int, int, int>, std::uint32_t> unique;
    bool anyNormals = false;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        log::error("mesh " + file + ":" + std::to_string(lineNo) + ": " + why);
        return std::shared_ptr<Mesh>();
    };
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ls(line);
        std::string tag;
        ls >> tag;
        if (tag == "v") {
            Vec3 p;
            if (!(ls >> p.x >> p.y >> p.z)) return fail("a vertex needs three numbers");
            v.push_back(p);
        } else if (tag == "vn") {
            Vec3 p;
            if (!(ls >> p.x >> p.y >> p.z)) return fail("a normal needs three numbers");
            vn.push_back(p);
        } else if (tag == "vt") {
            Vec2 p;
            if (!(ls >> p.x >> p.y)) return fail("a texture coordinate needs two numbers");
            vt.push_back(p);
        } else if (tag == "usemtl") {
            // Opens a sub-mesh only if the current one has triangles, so a leading usemtl or
            // several in a row add no empty ones between.
            if (!subs.back().empty()) subs.emplace_back();
        } else if (tag == "f") {
            std::vector<std::uint32_t> face;
            std::string item;
            while (ls >> item) {
                // Position, texture and normal index; 0 marks a part left out, since OBJ counts
                // from 1. "3//5" gives 3, 0, 5.
                int idx[3] = {0, 0, 0};
                std::size_t start = 0;
                for (int k = 0; k < 3 && start <= item.size(); ++k) {
                    const auto slash = item.find('/', start);
                    const std::string part = item.substr(start, slash - start);
                    if (!part.empty()) {
                        try {
                            idx[k] = std::stoi(part);
                        } catch (const std::exception&) {
                            return fail("bad face index '" + item + "'");
                        }
                    }
                    if (slash == std::string::npos) break;
                    start = slash + 1;
                }
                auto fix = [](int i, std::size_t n) {
                    // Negative indices count back from the latest entry read so far: with 8
                    // vertices, -1 becomes 7, and a positive 1 becomes 0.
                    return i < 0 ? static_cast<int>(n) + i : i - 1;
                };
                const int pi = fix(idx[0], v.size());
                const int ti = idx[1] ? fix(idx[1], vt.size()) : -1;
                const int ni = idx[2] ? fix(idx[2], vn.size()) : -1;
                // Checked against what has been read up to this line, so a face can't use a vertex
                // defined later in the file. A missing position index ends up as -1 and fails here
                // too.
                if (pi < 0 || pi >= static_cast<int>(v.size()) ||
                    ti >= static_cast<int>(vt.size()) || ni >= static_cast<int>(vn.size()))
                    return fail("face index out of range '" + item + "'");
                // The same position with another normal or texture coordinate becomes a separate
                // vertex, which keeps seams and hard edges.
                const auto key = std::make_tuple(pi, ti, ni);
                auto it = unique.find(key);
                if (it == unique.end()) {
                    it = unique.emplace(key, static_cast<std::uint32_t>(pos.size())).first;
                    pos.push_back(v[static_cast<std::size_t>(pi)]);
                    uv.push_back(ti >= 0 ? vt[static_cast<std::size_t>(ti)] : Vec2(0));
                    nor.push_back(ni >= 0 ? vn[static_cast<std::size_t>(ni)] : Vec3(0, 1, 0));
                    anyNormals |= ni >= 0;
                }
                face.push_back(it->second);
            }
            if (face.size() < 3) return fail("a face needs three corners");
            // Fans from the first corner: 0 1 2 3 becomes 0 1 2 and 0 2 3. This suits convex
            // faces.
            for (std::size_t k = 1; k + 1 < face.size(); ++k) {
                subs.back().push_back(face[0]);
                subs.back().push_back(face[k]);
                subs.back().push_back(face[k + 1]);
            }
        }
    }
    if (pos.empty()) return fail("no faces");
    auto m = std::make_shared<Mesh>();
    m->setVertices(std::move(pos));
    m->setUv(std::move(uv));
    m->setSubMeshCount(static_cast<int>(subs.size()));
    for (std::size_t i = 0; i < subs.size(); ++i)
        m->setIndices(std::move(subs[i]), static_cast<int>(i));
    // One normal in the file is enough to keep the file's normals; corners without one stay up.
    // Otherwise they are computed, which needs the positions and indices set above.
    if (anyNormals)
        m->setNormals(std::move(nor));
    else
        m->recalculateNormals();
    return m;
}

}  // namespace

std::shared_ptr<Mesh> Mesh::load(ResourceStore& store, const std::string& path) {
    // Built-in names win over files. A name such as "gridstone" has no number after "grid", gives
    // nullptr here and goes on to the file lookup.
    if (auto p = primitive(path)) return p;
    auto file = store.locate(path, {".obj"});
    if (!file) {
        log::error("mesh '" + path + "': no file " +
                   (store.contentDir() / (path + ".obj")).string());
        return nullptr;
    }
    auto text = readTextFile(*file);
    if (!text) {
        log::error("mesh " + file->string() + ": cannot be read");
        return nullptr;
    }
    return readObj(*text, file->string());
}

std::shared_ptr<Mesh> Mesh::primitive(const std::string& name) {
    std::string n = name;
    // The prefix is matched before lowercasing, so it is case-sensitive while the shape name is
    // not.
    if (n.rfind("Primitives/", 0) == 0) n = n.substr(11);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    if (n == "box" || n == "cube") return box();
    if (n == "sphere") return sphere();
    if (n == "capsule") return capsule();
    if (n == "cylinder") return cylinder();
    // Plainer ones for the distance (a figure's limbs seen from afar).
    if (n == "spherelow") return sphere(12, 6);
    if (n == "capsulelow") return capsule(10, 3);
    if (n == "cylinderlow") return cylinder(8);
    if (n == "plane") return plane();
    if (n == "quad") return quad();
    if (n.rfind("grid", 0) == 0) {
        int cells = 16;
        if (n.size() > 4) {
            try {
                cells = std::stoi(n.substr(4));
            } catch (const std::exception&) {
                return nullptr;
            }
        }
        // Bounds the vertex count, which grows as (cells + 1) squared.
        if (cells < 1 || cells > 4096) return nullptr;
        return grid(cells);
    }
    return nullptr;
}

}  // namespace engine
