// The built-in shapes. Triangles are wound so that their front faces the outward normal.
#include <cmath>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979f;

// Gathers vertices and indices for one shape. The three vertex arrays grow together through add,
// so an index means the same vertex in each. Winding is settled in tri, so the shapes can list
// corners in either direction as long as their normals point outward.
struct Builder {
    std::vector<Vec3> pos, nor;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> idx;

    std::uint32_t add(Vec3 p, Vec3 n, Vec2 t) {
        pos.push_back(p);
        nor.push_back(n);
        uv.push_back(t);
        return static_cast<std::uint32_t>(pos.size() - 1);
    }
    // Adds a triangle facing the way its vertex normals point.
    void tri(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        // Points out of the front of a, b, c when they wind clockwise, so comparing it with the
        // vertex normals tells whether the order is right.
        const Vec3 f = glm::cross(pos[b] - pos[a], pos[c] - pos[a]);
        const Vec3 n = nor[a] + nor[b] + nor[c];
        // The squared length is four times the squared area; with almost no area there is no
        // usable direction to compare.
        if (glm::dot(f, f) < 1e-20f) return;  // degenerate (a pole)
        if (glm::dot(f, n) < 0) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // The corners go around the outline, in either direction. Both triangles share the a-c
    // diagonal, and each is turned to its normals separately.
    void quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
        tri(a, b, c);
        tri(a, c, d);
    }
    // A (cols+1) x (rows+1) vertex sheet made by `at(u, v)` -> (position, normal).
    template <class F>
    void sheet(int cols, int rows, F at) {
        // Indices start at the vertices already present, so a sheet can be added to a partly
        // filled builder.
        const auto base = static_cast<std::uint32_t>(pos.size());
        for (int r = 0; r <= rows; ++r)
            for (int c = 0; c <= cols; ++c) {
                // Both counts must be at least 1, since u and v divide by them. The ends 0 and 1
                // are both produced, so a sheet that wraps round has two columns at the same
                // place, one with u = 0 and one with u = 1. Sharing them would squeeze the whole
                // texture backwards into the last column. A 32 x 16 sphere therefore has 33 * 17 =
                // 561 vertices.
                const float u = static_cast<float>(c) / static_cast<float>(cols);
                const float v = static_cast<float>(r) / static_cast<float>(rows);
                auto [p, n] = at(u, v);
                add(p, n, {u, v});
            }
        const auto w = static_cast<std::uint32_t>(cols + 1);
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c) {
                const std::uint32_t i =
                    base + static_cast<std::uint32_t>(r) * w + static_cast<std::uint32_t>(c);
                // The next row lies w vertices further on, so these are the four corners of one
                // cell taken around its outline.
                quad(i, i + w, i + w + 1, i + 1);
            }
    }
    // Moves the arrays into the mesh as its sub-mesh 0, so the builder is used up afterwards.
    std::shared_ptr<Mesh> finish() {
        auto m = std::make_shared<Mesh>();
        m->setVertices(std::move(pos));
        m->setNormals(std::move(nor));
        m->setUv(std::move(uv));
        m->setIndices(std::move(idx));
        return m;
    }
};

struct PN {
    Vec3 p, n;
};

}  // namespace

// Each face has four vertices of its own, 24 in all, because a corner shared by three faces could
// carry only one normal and the edges would look rounded.
std::shared_ptr<Mesh> Mesh::box(Vec3 size) {
    Builder b;
    const Vec3 h = size * 0.5f;
    // Each face: normal, and two axes spanning it.
    const Vec3 faces[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    for (auto& f : faces) {
        const Vec3 n = f[0], s = f[1], t = f[2];
        // Multiplied per component, so the face centre sits half the size out along its normal.
        // For size (2, 1, 4) the +x face is centred at (1, 0, 0) and reaches 2 along z and 0.5
        // along y. The normal itself stays unit length.
        const Vec3 c = n * h;
        const Vec3 su = s * h, tv = t * h;
        const auto i0 = b.add(c - su - tv, n, {0, 0});
        const auto i1 = b.add(c + su - tv, n, {1, 0});
        const auto i2 = b.add(c + su + tv, n, {1, 1});
        const auto i3 = b.add(c - su + tv, n, {0, 1});
        b.quad(i0, i1, i2, i3);
    }
    return b.finish();
}

std::shared_ptr<Mesh> Mesh::sphere(int segments, int rings) {
    Builder b;
    b.sheet(segments, rings, [](float u, float v) {
        // Latitude runs from the bottom pole at v = 0 to the top at v = 1, and longitude starts at
        // +z. The unit direction serves as the normal and, halved, as the position.
        const float lon = u * 2 * kPi, lat = (v - 0.5f) * kPi;
        const Vec3 n{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
        return PN{n * 0.5f, n};
    });
    return b.finish();
}

std::shared_ptr<Mesh> Mesh::capsule(int segments, int rings) {
    Builder b;
    // Two hemispheres of radius 0.5 whose centres sit at y = +-0.5, joined by the side.
    const int total = rings * 2 + 1;
    b.sheet(segments, total, [rings, total](float u, float v) {
        // Recovers the whole row number from v, since the sheet passes only the fraction; rounding
        // absorbs the float error.
        const int row = static_cast<int>(std::lround(v * static_cast<float>(total)));
        const bool top = row > rings;
        // The equator is used twice, once for each hemisphere, and the band between the two rows
        // is the straight side. With rings = 8, rows 8 and 9 both give r = 8 and latitude 0, but
        // they sit at y = -0.5 and y = 0.5.
        const int r = top ? row - 1 : row;
        const float lat = (static_cast<float>(r) / static_cast<float>(rings * 2) - 0.5f) * kPi;
        const float lon = u * 2 * kPi;
        const Vec3 n{std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon)};
        return PN{n * 0.5f + Vec3(0, top ? 0.5f : -0.5f, 0), n};
    });
    return b.finish();
}

std::shared_ptr<Mesh> Mesh::cylinder(int segments) {
    Builder b;
    // One row of cells is enough, as the side is straight along y; v = 0 and v = 1 give y = -1 and
    // y = 1.
    b.sheet(segments, 1, [](float u, float v) {
        const float lon = u * 2 * kPi;
        const Vec3 n{std::sin(lon), 0, std::cos(lon)};
        return PN{n * 0.5f + Vec3(0, v * 2 - 1, 0), n};
    });
    // The caps add their own rim vertices, since the side's normals point outward and a cap's
    // point along y. Both caps list their triangles in the same order, and tri turns whichever
    // would face inward.
    for (int side = -1; side <= 1; side += 2) {
        const Vec3 n{0, static_cast<float>(side), 0};
        // The normal doubles as the centre's position because the half height is 1.
        const auto centre = b.add(n, n, {0.5f, 0.5f});
        const auto first = static_cast<std::uint32_t>(b.pos.size());
        for (int s = 0; s <= segments; ++s) {
            const float lon = static_cast<float>(s) / static_cast<float>(segments) * 2 * kPi;
            const Vec3 p{std::sin(lon) * 0.5f, static_cast<float>(side), std::cos(lon) * 0.5f};
            b.add(p, n, {0.5f + p.x, 0.5f + p.z});
        }
        for (int s = 0; s < segments; ++s)
            b.tri(centre, first + static_cast<std::uint32_t>(s),
                  first + static_cast<std::uint32_t>(s) + 1);
    }
    return b.finish();
}

std::shared_ptr<Mesh> Mesh::plane() {
    Builder b;
    b.sheet(10, 10, [](float u, float v) { return PN{{u * 10 - 5, 0, v * 10 - 5}, {0, 1, 0}}; });
    return b.finish();
}

std::shared_ptr<Mesh> Mesh::quad() {
    Builder b;
    b.sheet(1, 1, [](float u, float v) { return PN{{u - 0.5f, v - 0.5f, 0}, {0, 0, -1}}; });
    return b.finish();
}

std::shared_ptr<Mesh> Mesh::grid(int n) {
    Builder b;
    // Keeps the sheet's division valid; zero or a negative count gives a single cell.
    n = n < 1 ? 1 : n;
    b.sheet(n, n, [](float u, float v) { return PN{{u - 0.5f, 0, v - 0.5f}, {0, 1, 0}}; });
    return b.finish();
}

std::shared_ptr<Mesh> Mesh::fromHeights(int samples, float size,
                                        const std::vector<float>& heights) {
    // With fewer than two samples a side, or too few heights, the result is a flat 1 x 1 square
    // that ignores size. Extra heights are left unread.
    if (samples < 2 || heights.size() < static_cast<std::size_t>(samples) * samples) return grid(1);
    const auto s = static_cast<std::size_t>(samples);
    // There is one gap fewer than there are samples: 5 samples over size 8 stand 2 apart, from -4
    // to 4.
    const float step = size / static_cast<float>(samples - 1);
    std::vector<Vec3> pos(s * s), nor(s * s);
    std::vector<Vec2> uv(s * s);
    auto h = [&](std::size_t x, std::size_t z) { return heights[z * s + x]; };
    for (std::size_t z = 0; z < s; ++z)
        for (std::size_t x = 0; x < s; ++x) {
            const std::size_t i = z * s + x;
            pos[i] = {-size * 0.5f + step * static_cast<float>(x), h(x, z),
                      -size * 0.5f + step * static_cast<float>(z)};
            uv[i] = {static_cast<float>(x) / static_cast<float>(s - 1),
                     static_cast<float>(z) / static_cast<float>(s - 1)};
            // Slopes come from the neighbours on both sides; at a border the missing neighbour is
            // replaced by the sample itself.
            const float dx = h(std::min(x + 1, s - 1), z) - h(x > 0 ? x - 1 : 0, z);
            const float dz = h(x, std::min(z + 1, s - 1)) - h(x, z > 0 ? z - 1 : 0);
            // The distance those differences span: two steps inside, one at a border. With heights
            // rising 2 per sample and a step of 2, the inside gives 4 / 4 and the border 2 / 2, so
            // the slope is 1 in both and borders aren't flattened.
            const float sx = step * static_cast<float>((x + 1 < s ? 1 : 0) + (x > 0 ? 1 : 0));
            const float sz = step * static_cast<float>((z + 1 < s ? 1 : 0) + (z > 0 ? 1 : 0));
            nor[i] = glm::normalize(Vec3(-dx / sx, 1.0f, -dz / sz));
        }
    std::vector<std::uint32_t> idx;
    idx.reserve((s - 1) * (s - 1) * 6);
    const auto w = static_cast<std::uint32_t>(s);
    // Indices are written without Builder's turning, so this order alone decides which side is the
    // front.
    for (std::uint32_t z = 0; z + 1 < w; ++z)
        for (std::uint32_t x = 0; x + 1 < w; ++x) {
            const std::uint32_t i = z * w + x;
            // Seen from above (x right, z up the screen) i, i+w, i+w+1 runs clockwise.
            idx.insert(idx.end(), {i, i + w, i + w + 1, i, i + w + 1, i + 1});
        }
    auto m = std::make_shared<Mesh>();
    m->setVertices(std::move(pos));
    m->setNormals(std::move(nor));
    m->setUv(std::move(uv));
    m->setIndices(std::move(idx));
    return m;
}

}  // namespace engine
