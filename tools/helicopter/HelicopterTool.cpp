// Makes the helipad's content from code: the helicopter's body, main rotor and tail rotor as
// Wavefront OBJ meshes (content/Meshes/Helicopter*.obj; the body's sub-meshes "body", "trim",
// "glass" and "dark" take the materials the colour picker tints), and the colour picker's
// hue gradient (content/Textures/Gradient.png). Deterministic: the same files every run.
//
//   helicopter_tool [CONTENT_DIR]     (default: the source tree's content/)
#include <stb_image_write.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Assembles simple solids from boxes and ellipsoids and saves them as OBJ text, next to a small
// colour strip saved as PNG. An Obj gathers the geometry: a shape looks up the group of its
// material, appends its points and normals to lists shared by all groups, and records triangles as
// indices into those lists. body, mainRotor and tailRotor each return a filled Obj that main
// writes out, while writeGradient fills its pixels in memory and hands them to stb. main creates
// the folders first, then runs all four writes and folds their results into one exit code.
struct V3 {
    float x, y, z;
};

// A mesh under construction: positions, normals and faces grouped by material.
struct Obj {
    // Shared by all groups and only ever appended to, so an index already stored in a triangle
    // stays valid as more shapes are added.
    std::vector<V3> v, n;
    struct Group {
        std::string material;
        std::vector<std::array<int, 6>> tris;  // v/n index pairs, 1-based
    };
    std::vector<Group> groups;
    // Finds or creates the group, so shapes of one material end up under a single usemtl however
    // they are interleaved; first use decides the order in the file. The reference points into the
    // vector, so a later call that adds a group may invalidate it. The shapes therefore fetch it
    // once and add no group while holding it.
    Group& group(const std::string& m) {
        for (auto& g : groups)
            if (g.material == m) return g;
        groups.push_back({m, {}});
        return groups.back();
    }
    // Returns the size after the push, which is the 1-based index OBJ faces expect: the first
    // point gets 1.
    int addV(V3 p) {
        v.push_back(p);
        return static_cast<int>(v.size());
    }
    // Normalises before storing, so callers may pass a direction of any length. A zero vector
    // becomes straight up instead of dividing by zero.
    int addN(V3 d) {
        const float l = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        n.push_back(l > 0 ? V3{d.x / l, d.y / l, d.z / l} : V3{0, 1, 0});
        return static_cast<int>(n.size());
    }
    // A box from its centre and half sizes, tapered along z: the far (−z) end scaled by taper.
    void box(const std::string& m, V3 c, V3 h, float taper = 1) {
        auto& g = group(m);
        const auto corner = [&](int sx, int sy, int sz) {
            const float t = sz < 0 ? taper : 1.0f;
            return V3{c.x + sx * h.x * t, c.y + sy * h.y * t, c.z + sz * h.z};
        };
        // Faces: each as four corners counter-clockwise seen from outside, with its normal.
        const int faces[6][4][3] = {
            {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}},      // +x
            {{-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}},  // -x
            {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},      // +y
            {{-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}},  // -y
            {{1, -1, 1}, {1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}},      // +z
            {{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},  // -z
        };
        const V3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
        // Corners are not shared between faces: each face adds four points and one normal, which
        // keeps the edges hard. A box thus costs 24 points and 6 normals.
        for (int f = 0; f < 6; ++f) {
            int idx[4];
            for (int k = 0; k < 4; ++k)
                idx[k] = addV(corner(faces[f][k][0], faces[f][k][1], faces[f][k][2]));
            const int ni = addN(normals[f]);
            // Splits the quad along its 0-2 diagonal; both halves keep the corner order, so they
            // face the same way.
            g.tris.push_back({idx[0], ni, idx[1], ni, idx[2], ni});
            g.tris.push_back({idx[0], ni, idx[2], ni, idx[3], ni});
        }
    }
    // An ellipsoid from its centre and radii.
    void ellipsoid(const std::string& m, V3 c, V3 r, int seg = 20, int rings = 12) {
        auto& g = group(m);
        const float pi = 3.14159265f;
        // Points and normals need separate offsets because a box adds more points than normals. In
        // body(), the first ellipsoid adds 273 of each and the stripe 24 and 6, so the glass
        // starts at 297 and 279.
        const int base = static_cast<int>(v.size());
        const int nbase = static_cast<int>(n.size());
        for (int i = 0; i <= rings; ++i) {
            const float th = pi * static_cast<float>(i) / static_cast<float>(rings);
            // Runs to seg inclusive, so the last column repeats the first one's positions and the
            // faces can close the ring without wrapping an index.
            for (int j = 0; j <= seg; ++j) {
                const float ph = 2 * pi * static_cast<float>(j) / static_cast<float>(seg);
                const V3 u{std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph)};
                addV({c.x + r.x * u.x, c.y + r.y * u.y, c.z + r.z * u.z});
                // The normal is the gradient of the ellipsoid's equation, hence the division by
                // the radii; the plain unit direction is right only for a sphere.
                addN({u.x / r.x, u.y / r.y, u.z / r.z});
            }
        }
        // Turns ring and column into a 1-based offset: with 20 segments a ring holds 21 points, so
        // at(1, 0) is 22.
        const auto at = [&](int i, int j) { return i * (seg + 1) + j + 1; };
        for (int i = 0; i < rings; ++i)
            for (int j = 0; j < seg; ++j) {
                const int a = at(i, j), b = at(i + 1, j), cc = at(i + 1, j + 1), d = at(i, j + 1);
                // The order a, d, cc runs counter-clockwise seen from outside, matching the boxes.
                // Swapping two corners would turn the surface inside out.
                g.tris.push_back({base + a, nbase + a, base + d, nbase + d, base + cc, nbase + cc});
                g.tris.push_back({base + a, nbase + a, base + cc, nbase + cc, base + b, nbase + b});
            }
    }
    bool write(const std::filesystem::path& file, const std::string& comment) const {
        std::ofstream out(file);
        out << "# " << comment << "\n";
        char line[128];
        for (const V3& p : v) {
            std::snprintf(line, sizeof line, "v %.4f %.4f %.4f\n", static_cast<double>(p.x),
                          static_cast<double>(p.y), static_cast<double>(p.z));
            out << line;
        }
        for (const V3& d : n) {
            std::snprintf(line, sizeof line, "vn %.4f %.4f %.4f\n", static_cast<double>(d.x),
                          static_cast<double>(d.y), static_cast<double>(d.z));
            out << line;
        }
        for (const auto& g : groups) {
            out << "usemtl " << g.material << "\n";
            for (const auto& t : g.tris)
                out << "f " << t[0] << "//" << t[1] << " " << t[2] << "//" << t[3] << " " << t[4]
                    << "//" << t[5] << "\n";
        }
        // If the file could not be opened, the stream is already in a failed state, the writes
        // above do nothing, and this yields false.
        return static_cast<bool>(out);
    }
};

// The body, in metres (the scene scales it), nose along +z, skids on y = 0.
Obj body() {
    Obj o;
    o.ellipsoid("body", {0, 1.6f, 0.3f}, {1.25f, 1.2f, 2.2f});
    o.box("trim", {0, 1.25f, 0.3f}, {1.27f, 0.14f, 1.6f});  // a stripe along the cabin
    o.ellipsoid("glass", {0, 1.95f, 1.35f}, {0.95f, 0.8f, 1.2f});
    // Spans z from -1.6, inside the cabin, to -6.8; the taper shrinks the half width at the tail
    // end from 0.32 to 0.176.
    o.box("body", {0, 1.95f, -4.2f}, {0.32f, 0.32f, 2.6f}, 0.55f);  // tail boom
    o.box("trim", {0, 2.75f, -6.7f}, {0.08f, 0.75f, 0.45f});        // fin
    o.box("trim", {0, 1.95f, -6.0f}, {0.95f, 0.05f, 0.3f});         // stabiliser
    o.box("dark", {0, 2.95f, 0.2f}, {0.16f, 0.35f, 0.16f});         // mast
    for (float x : {-1.05f, 1.05f}) {
        o.box("dark", {x, 0.08f, 0.3f}, {0.07f, 0.07f, 2.2f});  // skids
        for (float z : {-0.8f, 1.3f}) o.box("dark", {x * 0.85f, 0.45f, z}, {0.05f, 0.4f, 0.05f});
    }
    return o;
}

Obj mainRotor() {
    Obj o;
    o.box("dark", {0, 0, 0}, {0.25f, 0.12f, 0.25f});
    // Two long boxes crossing at the origin make four blades, 10.4 m from tip to tip. The hub is
    // centred there too, so the mesh can turn about its own y axis.
    o.box("dark", {0, 0.02f, 0}, {0.18f, 0.03f, 5.2f});
    o.box("dark", {0, 0.02f, 0}, {5.2f, 0.03f, 0.18f});
    return o;
}

Obj tailRotor() {
    Obj o;
    // Thin along x, with the blades along y and z, so this rotor's axis is x rather than the main
    // rotor's y.
    o.box("dark", {0, 0, 0}, {0.06f, 0.1f, 0.1f});
    o.box("dark", {0, 0, 0}, {0.03f, 0.8f, 0.08f});
    o.box("dark", {0, 0, 0}, {0.03f, 0.08f, 0.8f});
    return o;
}

// Hue from red round to red again, full saturation, left to right; 256 x 8.
bool writeGradient(const std::filesystem::path& file) {
    const int w = 256, h = 8;
    std::vector<unsigned char> px(static_cast<std::size_t>(w * h * 3));
    for (int x = 0; x < w; ++x) {
        // Dividing by w - 1 makes the last column reach exactly 6, a full turn. Column 64 gives
        // about 1.506: sector 1, f about 0.506, colour (126, 255, 0).
        const float hue = 6.0f * static_cast<float>(x) / static_cast<float>(w - 1);
        const int sector = static_cast<int>(hue) % 6;
        const float f = hue - std::floor(hue);
        float rgb[3];
        switch (sector) {
            case 0:
                rgb[0] = 1, rgb[1] = f, rgb[2] = 0;
                break;
            case 1:
                rgb[0] = 1 - f, rgb[1] = 1, rgb[2] = 0;
                break;
            case 2:
                rgb[0] = 0, rgb[1] = 1, rgb[2] = f;
                break;
            case 3:
                rgb[0] = 0, rgb[1] = 1 - f, rgb[2] = 1;
                break;
            case 4:
                rgb[0] = f, rgb[1] = 0, rgb[2] = 1;
                break;
            default:
                rgb[0] = 1, rgb[1] = 0, rgb[2] = 1 - f;
                break;
        }
        if (x == w - 1) rgb[0] = 1, rgb[1] = 0, rgb[2] = 0;
        for (int y = 0; y < h; ++y)
            for (int c = 0; c < 3; ++c)
                px[static_cast<std::size_t>((y * w + x) * 3 + c)] =
                    static_cast<unsigned char>(std::lround(rgb[c] * 255));
    }
    return stbi_write_png(file.string().c_str(), w, h, 3, px.data(), w * 3) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path content =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(WINGSUIT_CONTENT_DIR);
    std::filesystem::create_directories(content / "Meshes");
    std::filesystem::create_directories(content / "Textures");
    bool ok = body().write(content / "Meshes" / "Helicopter.obj",
                           "the helicopter's body, metres, nose along +z");
    // &= does not short-circuit, so the remaining files are still attempted after one fails.
    ok &= mainRotor().write(content / "Meshes" / "HelicopterRotor.obj", "main rotor");
    ok &= tailRotor().write(content / "Meshes" / "HelicopterTailRotor.obj", "tail rotor");
    ok &= writeGradient(content / "Textures" / "Gradient.png");
    if (!ok) {
        std::fprintf(stderr, "helicopter_tool: cannot write under %s\n", content.string().c_str());
        return 1;
    }
    std::printf("helicopter meshes and gradient written under %s\n", content.string().c_str());
    return 0;
}
