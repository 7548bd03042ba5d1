// worldmap: draws a world's generated landscape from above as a PNG, shaded and coloured as
// the game colours it, with the jump-off, the bonus zones, the coin lines and a cave's openings
// marked, and prints the flight plan's figures. For world authors tuning a Worlds/<name>.json.
//
//   build/tools/worldmap/worldmap content/Worlds/Mountains.json out/mountains.png [pixels]
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "game/world/WorldDefinition.h"
#include "game/world/WorldLayout.h"

// Turns one world definition into a top-down picture and a printed summary. The JSON becomes a
// definition, the definition becomes a layout, and the landscape is then sampled once per pixel
// into an RGB buffer. Markers are painted over that finished buffer, so later ones cover earlier
// ones. The PNG is written before the figures are printed, so a failed write prints none. Bad
// arguments or input return 2, a failed write returns 1.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: worldmap WORLD.json OUT.png [pixels]\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "worldmap: cannot read " << argv[1] << "\n";
        return 2;
    }
    world::WorldDefinition def;
    try {
        // Malformed JSON and a definition that is rejected by throwing both end in the catch
        // below, with the path passed along as well.
        def = world::WorldDefinition::fromJson(nlohmann::json::parse(in), argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "worldmap: " << e.what() << "\n";
        return 2;
    }
    // Text that is not a number reads as 0 and so gives the 64 pixel minimum.
    const int px = argc > 3 ? std::max(64, std::atoi(argv[3])) : 1024;
    // shape and plan below are references reached through layout, so it has to stay alive until
    // the last figure is printed.
    const world::WorldLayout layout = world::layoutWorld(def);
    const world::TerrainShape& shape = *layout.ground;
    const world::WorldPlan& plan = layout.plan;
    // The floor of 1 keeps the height fraction from dividing by zero on flat ground.
    const float range = std::max(shape.maxHeight() - shape.minHeight(), 1.0f);
    std::vector<unsigned char> img(static_cast<std::size_t>(px) * px * 3);
    const float half = shape.size() / 2;
    const engine::Vec3 light = glm::normalize(-def.atmosphere.sunDirection);
    auto toPixel = [&](float x, float z) {
        // World x runs left to right and z runs bottom to top, hence the flipped sign. With size
        // 8192 and 1024 pixels, x = 0 gives (0 + 4096) / 8192 * 1024 = 512.
        return std::pair<int, int>{static_cast<int>((x + half) / shape.size() * px),
                                   static_cast<int>((half - z) / shape.size() * px)};
    };
    for (int j = 0; j < px; ++j)
        for (int i = 0; i < px; ++i) {
            // The half steps to the pixel's centre; this is the inverse of toPixel and must change
            // with it.
            const float x = -half + (i + 0.5f) * shape.size() / px;
            const float z = half - (j + 0.5f) * shape.size() / px;
            const float h = shape.height(x, z);
            const engine::Vec3 n = shape.normal(x, z);
            engine::Color c = def.surface.at((h - shape.minHeight()) / range, n, 0.5f);
            // Ground turned away from the light keeps 0.35, and ground facing it reaches 1.10,
            // which the clamp at the write cuts back.
            float shade = 0.35f + 0.75f * std::max(glm::dot(n, light), 0.0f);
            // A cave's floor is darker where its roof comes down close.
            if (layout.roof)
                shade *= std::clamp((layout.roof->height(x, z) - h) / 400.0f, 0.2f, 1.0f);
            // Islands drawn over the sea of cloud.
            for (const world::Island& is : plan.islands) {
                float top = 0;
                if (world::islandTop(is, x, z, top)) {
                    c = engine::Color(0.36f, 0.6f, 0.27f, 1);
                    // This replaces the sun and roof shading. A top 1000 above the highest ground
                    // gives 0.6 + 0.4 * 0.5 = 0.8.
                    shade =
                        0.6f + 0.4f * std::clamp((top - shape.maxHeight()) / 2000.0f, 0.0f, 1.0f);
                }
            }
            for (int k = 0; k < 3; ++k)
                img[(static_cast<std::size_t>(j) * px + i) * 3 + k] =
                    static_cast<unsigned char>(std::clamp(c[k] * shade, 0.0f, 1.0f) * 255);
        }
    auto mark = [&](float x, float z, int r, unsigned char R, unsigned char G, unsigned char B) {
        const auto [ci, cj] = toPixel(x, z);
        for (int dj = -r; dj <= r; ++dj)
            for (int di = -r; di <= r; ++di) {
                const int i = ci + di, j = cj + dj;
                // Clips to the image and trims the square to a disc; radius 1 leaves a plus of
                // five pixels.
                if (i < 0 || j < 0 || i >= px || j >= px || di * di + dj * dj > r * r) continue;
                unsigned char* p = &img[(static_cast<std::size_t>(j) * px + i) * 3];
                p[0] = R;
                p[1] = G;
                p[2] = B;
            }
    };
    for (const auto& z : plan.zones) mark(z.center.x, z.center.z, 3, 255, 60, 200);
    // A cave's openings to the sky, as big as they are.
    for (const auto& o : plan.openings)
        mark(o.centre.x, o.centre.z, std::max(2, static_cast<int>(o.radius / shape.size() * px)),
             150, 210, 255);
    for (const auto& line : plan.coinLines)
        for (const auto& c : line) mark(c.x, c.z, 1, 255, 215, 0);
    mark(plan.jumpOff.x, plan.jumpOff.z, 5, 230, 20, 20);
    const engine::Vec2 d = world::directionOf(plan.heading);
    // Forty dots 30 units apart, the last 39 * 30 = 1170 units from the jump-off. The y of the
    // flat direction is world z.
    for (int k = 0; k < 40; ++k)
        mark(plan.jumpOff.x + d.x * k * 30, plan.jumpOff.z + d.y * k * 30, 1, 230, 20, 20);
    if (!stbi_write_png(argv[2], px, px, 3, img.data(), px * 3)) {
        std::cerr << "worldmap: cannot write " << argv[2] << "\n";
        return 1;
    }
    std::printf("%s: heights %.0f..%.0f, summit %.0f at (%.0f, %.0f), jump-off %.0f heading %.0f\n",
                def.name.c_str(), shape.minHeight(), shape.maxHeight(), plan.summit.y,
                plan.summit.x, plan.summit.z, plan.jumpOff.y, plan.heading);
    std::size_t coins = 0;
    for (const auto& l : plan.coinLines) coins += l.size();
    std::printf(
        "straight glide %.0f units, %zu bonus zones, %zu coin lines (%zu coins), %zu islands, "
        "%zu openings\n",
        plan.longestGlide, plan.zones.size(), plan.coinLines.size(), coins, plan.islands.size(),
        plan.openings.size());
    return 0;
}
