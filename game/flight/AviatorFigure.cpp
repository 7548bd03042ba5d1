/*
 * Builds a copy of the aviator's object tree and moves it from recorded samples. build walks the
 * live tree once and notes which copied transform stands for which original; that map then rewires
 * the membranes, the pose joints and the canopy to the copy's own parts. pose writes a sample into
 * those parts and setVisible switches the renderers. Both use visible_ and canopyOut_, so
 * whichever ran last, the canopy is on only if the figure is visible and the last sample had it
 * out.
 */
#include "game/flight/AviatorFigure.h"

#include <functional>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Reflection.h"
#include "game/flight/AviatorController.h"
#include "game/flight/JointsPoseController.h"
#include "game/flight/SuitMembrane.h"

namespace {

// The ghost: an ice blue, lit like the aviator but brighter than any suit (so it still glows in
// a cave's gloom and against desert sand) and half see-through, strong enough in colour to
// stand out of a white sky.
const engine::Color kGhostTint{0.40f, 1.15f, 1.40f, 0.55f};

// Works on a clone, because the aviator's own parts go on using the material passed in. A part
// without a material gets a new one and counts as white.
std::shared_ptr<engine::Material> ghostly(const std::shared_ptr<engine::Material>& m) {
    auto g = m ? m->clone() : std::make_shared<engine::Material>();
    g->transparent = true;
    g->mainTexture.reset();  // one even tint, without the suit's pattern
    const engine::Color c = m ? m->color() : engine::Color(1);
    // Keep a little of each part's own shade so the figure still reads as a body.
    const float shade = 0.8f + 0.2f * (c.x + c.y + c.z) / 3.0f;
    // The shade runs from 0.8 for a black part to 1 for a white one: a mid grey of 0.5 gives 0.9,
    // so red becomes 0.40 x 0.9 = 0.36. Alpha is left unshaded, which keeps the parts equally
    // see-through.
    g->setColor("_Color", engine::Color(kGhostTint.x * shade, kGhostTint.y * shade,
                                        kGhostTint.z * shade, kGhostTint.w));
    return g;
}

}  // namespace

AviatorFigure* AviatorFigure::build(engine::Object& aviator, Look look, const std::string& name) {
    engine::Engine& e = engine::Engine::current();
    engine::Object* root = e.createObject(name);
    root->setActive(false);
    root->setLayer(aviator.layer());
    root->transform().setPositionAndRotation(aviator.transform().position(),
                                             aviator.transform().rotation());
    auto* figure = root->addComponent<AviatorFigure>();
    figure->look_ = look;

    // Leads from an original transform to its copy. The root is entered by hand, since the walk
    // below adds only children.
    std::unordered_map<const engine::Transform*, engine::Transform*> copyOf;
    copyOf[&aviator.transform()] = &root->transform();
    std::vector<std::pair<const SuitMembrane*, engine::Object*>> membranes;
    // One ghost material per source material, so parts that shared a material still share one in
    // the copy.
    std::unordered_map<std::shared_ptr<engine::Material>, std::shared_ptr<engine::Material>> tinted;
    auto material = [&](const std::shared_ptr<engine::Material>& m) {
        if (look == Look::Solid) return m;
        auto& t = tinted[m];
        if (!t) t = ghostly(m);
        return t;
    };
    std::function<void(const engine::Transform&, engine::Transform&)> copy =
        [&](const engine::Transform& from, engine::Transform& to) {
            for (const engine::Transform* c : from.children()) {
                const engine::Object& src = c->object();
                engine::Object* o = e.createObject(src.name());
                o->setLayer(src.layer());
                o->transform().setParent(&to, false);
                o->transform().setLocalPosition(c->localPosition());
                o->transform().setLocalRotation(c->localRotation());
                o->transform().setLocalScale(c->localScale());
                o->setActive(src.activeSelf());
                copyOf[c] = &o->transform();
                if (const auto* r = src.getComponent<engine::MeshRenderer>()) {
                    auto* m = o->addComponent<engine::MeshRenderer>();
                    m->mesh = r->mesh;
                    m->material = material(r->material);
                    for (const auto& sub : r->materials) m->materials.push_back(material(sub));
                    m->castShadows = look == Look::Solid && r->castShadows;
                    m->setEnabled(r->enabled());
                    figure->renderers_.emplace_back(m);
                }
                // Only noted here: a membrane's points may lie in a branch the walk has not
                // reached yet, so the component is added once copyOf is complete.
                if (const auto* s = src.getComponent<SuitMembrane>()) membranes.emplace_back(s, o);
                copy(*c, o->transform());
            }
        };
    copy(aviator.transform(), root->transform());
    // The membranes hang between the copy's own points.
    for (auto& [src, o] : membranes) {
        auto* m = o->addComponent<SuitMembrane>();
        for (const auto& p : src->points)
            if (const engine::Transform* t = p.get(); t && copyOf.count(t))
                m->points.emplace_back(copyOf[t]);
    }
    // A joint that is empty or outside the copied tree still takes a slot, as pose matches joints
    // to the sample's rotations by index alone.
    if (const auto* pc = aviator.getComponent<JointsPoseController>())
        for (const auto& j : pc->Joints)
            figure->joints_.emplace_back(j && copyOf.count(j.get()) ? copyOf[j.get()] : nullptr);
    if (const auto* c = aviator.getComponent<AviatorController>()) {
        if (const engine::Transform* p = c->parachute.get(); p && copyOf.count(p)) {
            figure->parachute_ = copyOf[p];
            // The canopy's look is drawn by the renderers under the parachute's first child.
            if (p->childCount() > 0)
                for (auto* r :
                     copyOf[p]->child(0)->object().getComponentsInChildren<engine::MeshRenderer>(
                         true))
                    figure->canopy_.emplace_back(r);
        }
    }
    return figure;
}

void AviatorFigure::pose(const TrackSample& s) {
    transform().setPositionAndRotation(s.position, s.rotation);
    // A sample with fewer rotations than the figure has joints leaves the remaining joints as they
    // were; surplus rotations are ignored.
    for (std::size_t i = 0; i < joints_.size() && i < s.joints.size(); ++i)
        if (engine::Transform* j = joints_[i].get()) j->setLocalRotation(s.joints[i]);
    if (engine::Transform* p = parachute_.get()) p->setLocalScale(s.canopyScale);
    canopyOut_ = s.parachute;
    for (auto& r : canopy_)
        if (engine::MeshRenderer* m = r.get()) m->setEnabled(visible_ && canopyOut_);
}

void AviatorFigure::setVisible(bool visible) {
    visible_ = visible;
    // renderers_ holds the canopy's renderers too, so this loop switches them on with the rest.
    // The second loop has to follow it to put an unopened canopy away again.
    for (auto& r : renderers_)
        if (engine::MeshRenderer* m = r.get()) m->setEnabled(visible);
    for (auto& r : canopy_)
        if (engine::MeshRenderer* m = r.get()) m->setEnabled(visible && canopyOut_);
}

void AviatorFigure::registerType() {
    engine::TypeRegistry::instance().add<AviatorFigure>("AviatorFigure");
}
