#include "game/world/RockColumn.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/Noise.h"
#include "game/world/TerrainSurface.h"
#include "game/world/TriggerInput.h"

void RockColumn::awake() {
    const engine::Vec3 at = transform().position();
    const float scale = std::max(transform().lossyScale().x, 1e-3f);
    float floor = at.y, roof = at.y + 400;
    if (const TerrainSurface* g = TerrainSurface::current()) g->heightAt(at.x, at.z, floor);
    // Up to the roof's rock, or a shaft of light to the top of the opening it falls from.
    if (const TerrainSurface* r = TerrainSurface::roof();
        r && r->shape() && r->shape()->contains(at.x, at.z))
        roof = r->shape()->height(at.x, at.z);
    // In this object's own units (its scale multiplies them back).
    const float y0 = (floor - 6 - at.y) / scale, y1 = (roof + 6 - at.y) / scale;
    if (y1 <= y0) return;
    // A shaft of light tapers evenly, so one row of quads draws it exactly; a pillar's waist
    // and knobbly rock need rows.
    const int rows = light ? 1 : 10, seg = 14;
    const world::Noise2D noise(static_cast<std::uint32_t>(std::lround(at.x * 3 + at.z)));
    std::vector<engine::Vec3> pos, nrm;
    std::vector<engine::Color> col;
    std::vector<std::uint32_t> idx;
    for (int r = 0; r <= rows; ++r) {
        const float t = static_cast<float>(r) / rows;
        float rad = light ? radius * (1.6f - 0.9f * t)
                          : radius * (waist + (1 - waist) * std::pow(std::abs(2 * t - 1), 1.5f));
        for (int s = 0; s <= seg; ++s) {
            const float a = 6.2831853f * s / seg;
            // Noise read round a circle, so the seam at a = 0 and 2 pi closes.
            const float ca = std::cos(a), sa = std::sin(a);
            const float k =
                light ? 1.0f : 1.0f + 0.18f * noise.gradient(ca * 0.8f + t * 4.0f, sa * 0.8f);
            pos.push_back({std::cos(a) * rad * k, y0 + (y1 - y0) * t, std::sin(a) * rad * k});
            nrm.push_back({std::cos(a), 0, std::sin(a)});
            const float shade =
                light ? 1.0f : 0.85f + 0.25f * noise.gradient(ca * 1.6f + t * 9.0f, sa * 1.6f);
            engine::Color c = color * shade;
            c.w = light ? color.w * (0.25f + 0.75f * t) : 1.0f;
            col.push_back(c);
        }
    }
    for (int r = 0; r < rows; ++r)
        for (int s = 0; s < seg; ++s) {
            const auto a = static_cast<std::uint32_t>(r * (seg + 1) + s), b = a + 1,
                       c = a + seg + 1, d = c + 1;
            idx.insert(idx.end(), {a, c, b, b, c, d});
        }
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->setVertices(std::move(pos));
    mesh->setNormals(std::move(nrm));
    mesh->setColors(std::move(col));
    mesh->setIndices(std::move(idx));
    mesh->splitIntoPatches(8);  // only the part under the sun's shadow square reads it
    auto* r = object().addComponent<engine::MeshRenderer>();
    r->mesh = mesh;
    r->castShadows = false;
    r->material = engine().resources().load<engine::Material>(light ? "Materials/LightShaft"
                                                                    : "Materials/VertexColored");
    if (light) return;
    auto* c = object().addComponent<engine::CapsuleCollider>();
    c->center = {0, (y0 + y1) * 0.5f, 0};
    c->radius = radius * waist;
    c->height = y1 - y0;
    object().addComponent<TriggerInput>()->triggerType = TriggerType::GroundChecker;
}
