/*
 * Fills the engine's type registry with the game's world and helicopter components, tying a text
 * name to each class and to the members it exposes. Some types are described here through chained
 * field and method calls on the shared registry, while others do it in their own static
 * registerType(). The two functions share nothing but that registry.
 */
#include "game/world/WorldTypes.h"

#include "engine/core/Reflection.h"
#include "engine/render/Mesh.h"
#include "game/world/Autopilot.h"
#include "game/world/AviatorRagdoll.h"
#include "game/world/FlightRecorder.h"
#include "game/world/FloatingIsland.h"
#include "game/world/GroundScatter.h"
#include "game/world/HitChecker.h"
#include "game/world/ObjectRotation.h"
#include "game/world/PilotController.h"
#include "game/world/RockColumn.h"
#include "game/world/SnowFall.h"
#include "game/world/TargetChecker.h"
#include "game/world/TriggerInput.h"
#include "game/world/WorldBuilder.h"
#include "game/world/WorldPreview.h"

// The strings are written out apart from the member pointers, so renaming a C++ member leaves the
// registered name as it was, and changing a string breaks whatever looks the member up by the old
// one. A new public member stays unknown to the registry until it gets a line here.
void registerWorldTypes() {
    auto& r = engine::TypeRegistry::instance();
    r.add<HitChecker>("HitChecker")
        .field("controller", &HitChecker::controller)
        .field("posController", &HitChecker::posController)
        .field("rootBody", &HitChecker::rootBody)
        .field("leftHand", &HitChecker::leftHand)
        .field("rightHand", &HitChecker::rightHand)
        .method("DoGameOver", &HitChecker::DoGameOver);
    // The fields of this type are listed in its own registerType(), so additions to it belong
    // there.
    FlightRecorder::registerType();
    r.add<AviatorRagdoll>("AviatorRagdoll")
        .field("height", &AviatorRagdoll::height)
        .field("totalMass", &AviatorRagdoll::totalMass);
    r.add<TargetChecker>("TargetChecker").field("prize", &TargetChecker::prize);
    r.add<TriggerInput>("TriggerInput")
        .field("triggerType", &TriggerInput::triggerType)
        .method("ExtremeChecker", &TriggerInput::ExtremeChecker)
        .method("groundChecker", &TriggerInput::groundChecker);
    r.add<WorldBuilder>("WorldBuilder")
        .field("world", &WorldBuilder::world)
        .field("aviator", &WorldBuilder::aviator)
        .field("coinPrefab", &WorldBuilder::coinPrefab)
        .field("carry", &WorldBuilder::carry)
        .field("showZones", &WorldBuilder::showZones)
        .field("standHeight", &WorldBuilder::standHeight);
    // The scale and sink here belong to the component. WorldPreview scatters its landmarks with
    // the values of the same names in the world definition's part kinds, so changing these does
    // not alter the menu's model.
    r.add<GroundScatter>("GroundScatter")
        .field("count", &GroundScatter::count)
        .field("radius", &GroundScatter::radius)
        .field("minScale", &GroundScatter::minScale)
        .field("maxScale", &GroundScatter::maxScale)
        .field("sink", &GroundScatter::sink)
        .field("hang", &GroundScatter::hang)
        .field("colliderRadius", &GroundScatter::colliderRadius)
        .field("colliderHeight", &GroundScatter::colliderHeight)
        .field("farMesh", &GroundScatter::farMesh)
        .field("farDistance", &GroundScatter::farDistance)
        .field("colliderCenter", &GroundScatter::colliderCenter);
    // WorldPreview calls islandGeometry() with its own colours and detail instead of making this
    // component, so these fields do not affect the islands it shows.
    r.add<FloatingIsland>("FloatingIsland")
        .field("meadow", &FloatingIsland::meadow)
        .field("rock", &FloatingIsland::rock)
        .field("rings", &FloatingIsland::rings)
        .field("segments", &FloatingIsland::segments);
    r.add<RockColumn>("RockColumn")
        .field("radius", &RockColumn::radius)
        .field("waist", &RockColumn::waist)
        .field("light", &RockColumn::light)
        .field("color", &RockColumn::color);
    r.add<SnowFall>("SnowFall")
        .field("count", &SnowFall::count)
        .field("radius", &SnowFall::radius)
        .field("fallSpeed", &SnowFall::fallSpeed)
        .field("drift", &SnowFall::drift)
        .field("flakeSize", &SnowFall::flakeSize);
    // Covers the settings only. The shown world, atmosphere, layout and model are private results
    // of show(), and the world field matters just for the first one, read in awake().
    r.add<WorldPreview>("WorldPreview")
        .field("world", &WorldPreview::world)
        .field("samples", &WorldPreview::samples)
        .field("applyAtmosphere", &WorldPreview::applyAtmosphere)
        .field("landmarks", &WorldPreview::landmarks);
    // This zoneReach is separate from the one in PlanParams, which decides where zones are placed.
    r.add<Autopilot>("Autopilot")
        .field("clearance", &Autopilot::clearance)
        .field("lookAhead", &Autopilot::lookAhead)
        .field("gain", &Autopilot::gain)
        .field("zoneReach", &Autopilot::zoneReach)
        .field("coinReach", &Autopilot::coinReach)
        .field("coinGain", &Autopilot::coinGain);
}

// Each class describes itself, so its names and members are changed in its own registerType(); a
// new class of this kind needs a call here. ObjectRotation and Rotate are two distinct types.
// Several of these classes have no include of their own above and are declared through the other
// headers, so removing an include that looks unused can break this function.
void registerHelicopterTypes() {
    HelicopterAnimator::registerType();
    PilotController::registerType();
    HelicopterRotor::registerType();
    HelicopterRide::registerType();
    WorldAnchor::registerType();
    HelipadExit::registerType();
    HelipadEntrance::registerType();
    GizmoBox::registerType();
    ObjectRotation::registerType();
    Rotate::registerType();
}
