/*
 * Builds the JSON description of a jointed flying figure and holds the joint tables that pose it.
 * buildPrefab() starts at the root and hangs joints, limb shapes, membranes and canopy below it
 * through child(), while addArm() and addLeg() make both sides from one description with a sign.
 * Ids tie the parts together: components, membranes, poseAngles() and flutterJoints() refer to
 * objects by id, so renaming one means changing its uses in all of them. A branch has to be
 * finished before its parent gets another child, because child() returns a reference into the
 * parent's array.
 */
#include "AviatorBody.h"

#include <cmath>

namespace aviatortool {

using engine::Vec3;
using nlohmann::json;

namespace {

// Three-number arrays are the form the tool's vec() accepts; with another length it uses its
// fallback.
json v3(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

// Ids have to be unique within the prefab: the tool maps them to transforms, and a repeated id
// would replace the earlier entry. The position is relative to the parent.
json node(const std::string& name, const std::string& id, Vec3 position) {
    return {{"name", name}, {"id", id}, {"position", v3(position)}};
}

// A limb's look: a primitive under the joint, centred `center`, scaled `scale`.
json mesh(const std::string& name, const std::string& primitive, Vec3 center, Vec3 scale,
          const std::string& material, Vec3 rotation = {0, 0, 0}) {
    // Look nodes get no id, so they stay out of the tool's id map. They hang beside the next
    // joint, not above it, so a limb's scale does not stretch the joints further down.
    json n = {{"name", name},
              {"position", v3(center)},
              {"rotation", v3(rotation)},
              {"scale", v3(scale)},
              {"components", json::array({{{"type", "MeshRenderer"},
                                           {"mesh", primitive},
                                           {"material", "Materials/" + material}}})}};
    return n;
}

// A capsule from the joint along -y, `length` long and `width` thick.
json bone(const std::string& name, float length, float width, const std::string& material) {
    // The y scale is half the length because the capsule counts as 2 units tall at scale 1. An
    // upper arm of 0.7 is centred at y -0.35 with y scale 0.35, so it runs from the shoulder at 0
    // to -0.7, where the elbow joint is placed.
    return mesh(name, "Capsule", {0, -length * 0.5f, 0}, {width, length * 0.5f, width}, material);
}

// Appends c and returns the stored element, so that more can be hung on it. Adding a sibling may
// move the array's elements and leave earlier references dangling: finish with one child before
// adding the next to the same parent. A reference to the parent itself stays valid.
json& child(json& parent, json c) {
    if (!parent.contains("children")) parent["children"] = json::array();
    parent["children"].push_back(std::move(c));
    return parent["children"].back();
}

// A thin cylinder from a to b (parent-relative), for the canopy's lines.
json line(const std::string& name, Vec3 a, Vec3 b) {
    // The cylinder's own axis is y, so it is turned from up to the line's direction, and the turn
    // is stored as Euler angles like the other rotations. From (-4.2, -0.45, -1.4) to (-0.5,
    // -6.03, 0), d is (3.7, -5.58, 1.4), about 6.84 long: the centre is (-2.35, -3.24, -0.7) and
    // the y scale 3.42.
    const Vec3 d = b - a;
    const float len = glm::length(d);
    const engine::Quat q = engine::fromToRotation(engine::axis::up, d);
    const Vec3 e = engine::toEuler(q);
    return mesh(name, "Cylinder", (a + b) * 0.5f, {0.035f, len * 0.5f, 0.035f}, "CanopyLine", e);
}

// Body measures (units of about 0.4 m): hips at the object's origin, feet 2.12 below, the
// helmet's top 2.36 above: 4.5 units tall.
constexpr float kUpperArm = 0.7f, kLowerArm = 0.65f, kHand = 0.24f;
// The ankle joint lies 0.1 + 0.95 + 0.95 = 2.0 below the hips. A length here sets both the limb's
// shape and the next joint's offset, so the limb stays joined when it changes; wing points with
// fixed offsets, such as wingRoot and the tail, do not follow.
constexpr float kUpperLeg = 0.95f, kLowerLeg = 0.95f;

// sx is -1 for the left side and 1 for the right. Only the shoulder needs it, as the joints below
// hang straight down with x at 0. At rest the wing tip is 0.7 + 0.65 + 0.24 = 1.59 under the
// shoulder; the poses spread the arm.
void addArm(json& chest, const std::string& side, float sx) {
    json& upper = child(chest, node("UpperArm" + side, "upperArm" + side, {sx * 0.5f, 0.62f, 0}));
    child(upper, bone("UpperArm" + side + "Mesh", kUpperArm, 0.26f, "AviatorSuit"));
    json& lower = child(upper, node("LowerArm" + side, "lowerArm" + side, {0, -kUpperArm, 0}));
    child(lower, bone("LowerArm" + side + "Mesh", kLowerArm, 0.22f, "AviatorSuit"));
    json& hand = child(lower, node("Hand" + side, "hand" + side, {0, -kLowerArm, 0}));
    // A box's scale is its full size, unlike a capsule's: 0.24 tall and centred at -0.12, the hand
    // reaches from the wrist to the wing tip at -0.24.
    child(hand, mesh("Hand" + side + "Mesh", "Box", {0, -kHand * 0.5f, 0}, {0.12f, kHand, 0.2f},
                     "AviatorGlove"));
    // The wing's tip, where the membrane meets the hand.
    child(hand, node("WingTip" + side, "wingTip" + side, {0, -kHand, 0}));
}

// The wing root hangs on the upper leg, so that corner of the arm wing follows the thigh when a
// pose spreads the legs. It is added before the reference to the lower leg is taken, since a later
// sibling could move that element.
void addLeg(json& hips, const std::string& side, float sx) {
    json& upper = child(hips, node("UpperLeg" + side, "upperLeg" + side, {sx * 0.22f, -0.1f, 0}));
    child(upper, bone("UpperLeg" + side + "Mesh", kUpperLeg, 0.34f, "AviatorSuit"));
    // Where the arm wing meets the thigh.
    child(upper, node("WingRoot" + side, "wingRoot" + side, {sx * 0.12f, -0.55f, 0}));
    json& lower = child(upper, node("LowerLeg" + side, "lowerLeg" + side, {0, -kUpperLeg, 0}));
    child(lower, bone("LowerLeg" + side + "Mesh", kLowerLeg, 0.28f, "AviatorSuit"));
    json& foot = child(lower, node("Foot" + side, "foot" + side, {0, -kLowerLeg, 0}));
    // The toes point to +z, the body's front: 0.42 long and centred 0.1 ahead of the ankle, the
    // boot runs from -0.11 to 0.31.
    child(foot, mesh("Foot" + side + "Mesh", "Box", {0, -0.07f, 0.1f}, {0.2f, 0.14f, 0.42f},
                     "AviatorBoot"));
}

// The points are node ids listed in order around the outline. The renderer names a material but no
// mesh, because the shape comes from the points.
json membrane(const std::string& name, const std::vector<std::string>& points) {
    json ids = json::array();
    for (const auto& p : points) ids.push_back(p);
    return {{"name", name},
            {"components",
             json::array({{{"type", "MeshRenderer"}, {"material", "Materials/AviatorWing"}},
                          {{"type", "SuitMembrane"}, {"points", ids}}})}};
}

}  // namespace

// The order matters beyond this list: the tool captures each pose in it and looks up rotations by
// its index, so after a change the poses and the prefab have to be written again together. Each
// name must also be the id of a node in buildPrefab(), or the tool's lookup throws. Parents come
// before their children.
const std::vector<std::string>& jointNames() {
    static const std::vector<std::string> names = {
        "hips",  "spine",     "chest",     "head",  "upperArmL", "lowerArmL",
        "handL", "upperArmR", "lowerArmR", "handR", "upperLegL", "lowerLegL",
        "footL", "upperLegR", "lowerLegR", "footR"};
    return names;
}

json buildPrefab() {
    json aviator = node("Aviator", "aviator", {0, 0, 0});
    aviator["layer"] = "Player";

    // Poses turn the hips and the joints below, not the root. What hangs directly on the root, the
    // membranes and the canopy, therefore does not tilt when a flying pose lays the body flat.
    json& hips = child(aviator, node("Hips", "hips", {0, 0, 0}));
    child(hips, mesh("HipsMesh", "Box", {0, 0, 0}, {0.72f, 0.42f, 0.44f}, "AviatorSuit"));
    json& spine = child(hips, node("Spine", "spine", {0, 0.3f, 0}));
    child(spine, mesh("SpineMesh", "Box", {0, 0.28f, 0}, {0.66f, 0.58f, 0.4f}, "AviatorSuit"));
    // The waist corners of the arm wings lie 0.03 outside the spine's box, whose half width is
    // 0.33.
    child(spine, node("WingWaistL", "wingWaistL", {-0.36f, 0.1f, 0}));
    child(spine, node("WingWaistR", "wingWaistR", {0.36f, 0.1f, 0}));
    json& chest = child(spine, node("Chest", "chest", {0, 0.55f, 0}));
    child(chest, mesh("ChestMesh", "Box", {0, 0.36f, 0}, {0.86f, 0.72f, 0.5f}, "AviatorSuit"));
    // Negative z is the back. The box spans z -0.40 to -0.24 and so overlaps the chest's rear face
    // at -0.25 slightly, leaving no gap.
    child(chest, mesh("Rig", "Box", {0, 0.36f, -0.32f}, {0.6f, 0.62f, 0.16f}, "AviatorRig"));
    json& head = child(chest, node("Head", "head", {0, 0.85f, 0}));
    child(head, mesh("Helmet", "Sphere", {0, 0.32f, 0}, {0.64f, 0.7f, 0.68f}, "AviatorHelmet"));
    child(head, mesh("Visor", "Box", {0, 0.32f, 0.26f}, {0.46f, 0.2f, 0.2f}, "AviatorVisor"));
    addArm(chest, "L", -1);
    addArm(chest, "R", 1);

    // Arm-wing flutter points: their anchors lie on the wing's trailing edge and swing up and
    // down (about the chest's right axis) as the suit ripples.
    json& armSuitL = child(chest, node("ArmSuitL", "armSuitL", {-0.45f, 0.35f, 0}));
    // Only the part of the offset across the turning axis makes the edge swing: 0.8 below the
    // pivot, a turn of 5 degrees about x moves it by 0.8 * sin 5, about 0.07. The pivots are not
    // in jointNames(), so poses leave them alone.
    child(armSuitL, node("ArmSuitLEdge", "armSuitLEdge", {-0.85f, -0.8f, 0}));
    json& armSuitR = child(chest, node("ArmSuitR", "armSuitR", {0.45f, 0.35f, 0}));
    child(armSuitR, node("ArmSuitREdge", "armSuitREdge", {0.85f, -0.8f, 0}));

    addLeg(hips, "L", -1);
    addLeg(hips, "R", 1);
    // Leg-wing flutter points: the tail of the leg wing between the feet.
    json& hipSuit = child(hips, node("HipSuit", "hipSuit", {0, -0.2f, 0}));
    // Offsets from hipSuit, itself 0.2 below the hips: the outer points come to -2.05, near the
    // ankles at -2.0, and the middle one to -1.8, so the trailing edge curves inwards.
    const Vec3 tail[3] = {{-0.42f, -1.85f, 0}, {0, -1.6f, 0}, {0.42f, -1.85f, 0}};
    const char* tailNames[3] = {"L", "C", "R"};
    for (int i = 0; i < 3; ++i) {
        const std::string n = std::string("HipSuit") + tailNames[i];
        // Each tail point gets its own pivot at hipSuit's origin, so the three can swing
        // separately about the same place.
        json& p = child(hipSuit, node(n, "hipSuit" + std::string(tailNames[i]), {0, 0, 0}));
        child(p, node(n + "Edge", "hipSuit" + std::string(tailNames[i]) + "Edge", tail[i]));
    }
    child(hips, node("Crotch", "crotch", {0, -0.22f, 0}));

    // The wingsuit's membranes, rebuilt every frame between these points.
    child(aviator, membrane("ArmWingL", {"wingTipL", "lowerArmL", "upperArmL", "wingWaistL",
                                         "wingRootL", "armSuitLEdge"}));
    // The right outline is walked the opposite way round from the left one, starting again at the
    // wing tip. Mirroring alone would reverse the winding; the reversed order keeps both wings
    // facing the same way.
    child(aviator, membrane("ArmWingR", {"wingTipR", "armSuitREdge", "wingRootR", "wingWaistR",
                                         "upperArmR", "lowerArmR"}));
    child(aviator, membrane("LegWing", {"crotch", "lowerLegL", "footL", "hipSuitLEdge",
                                        "hipSuitCEdge", "hipSuitREdge", "footR", "lowerLegR"}));

    // The canopy: hidden until the parachute opens, then grown to full size. Its renderers
    // are under the first child: the canopy itself and the lines from its underside to the
    // shoulders.
    json& canopy = child(aviator, node("Parachute", "parachute", {0, 7.5f, 0}));
    // The lines below are given relative to the canopy, which is 7.5 above the root, so the
    // shoulders are at 1.47 - 7.5 = -6.03. Four x and two z values make eight lines, Line0 to
    // Line7, and those with negative x run to the left shoulder. They end at the rest position of
    // the shoulders and do not follow the joints.
    json& canopyLook = child(canopy, node("Canopy", "canopy", {0, 0, 0}));
    child(canopyLook, mesh("CanopyMesh", "Sphere", {0, 0, 0}, {9.5f, 1.6f, 4.2f}, "Canopy"));
    const Vec3 shoulderL{-0.5f, 1.47f - 7.5f, 0}, shoulderR{0.5f, 1.47f - 7.5f, 0};
    int n = 0;
    for (float x : {-4.2f, -1.6f, 1.6f, 4.2f})
        for (float z : {-1.4f, 1.4f})
            child(canopyLook, line("Line" + std::to_string(n++), {x, -0.45f, z},
                                   x < 0 ? shoulderL : shoulderR));

    // The collider fits the flying body, not the standing one: with the hips turned 90 degrees the
    // body lies along z, so the box is 4.4 long there, from -2.1 to 2.3. The tool finds
    // JointsPoseController and AviatorController by these type names to add joints, poses and
    // flutter ranges; under another name they would be left out without an error. SuitWearer lists
    // the same material names that the limbs and membranes use.
    aviator["components"] = json::array({
        {{"type", "Rigidbody"}, {"mass", 80}, {"useGravity", false}, {"isKinematic", true}},
        {{"type", "BoxCollider"}, {"center", v3({0, 0, 0.1f})}, {"size", v3({2.4f, 0.9f, 4.4f})}},
        {{"type", "JointsPoseController"}, {"UpdateSpeed", 1}},
        {{"type", "AviatorController"},
         {"posController", "aviator"},
         {"root", "aviator"},
         {"hipSuit", "hipSuit"},
         {"armSuits", json::array({"armSuitL", "armSuitR"})},
         {"parachute", "parachute"},
         {"suitFrequency", 16},
         {"suitMagnitude", 5}},
        {{"type", "FlightRecorder"}, {"trackInterval", 0.5f}},
        // The player's chosen suit, put on when the flight's scene loads.
        {{"type", "SuitWearer"},
         {"suitMat", "Materials/AviatorSuit"},
         {"helmetMat", "Materials/AviatorHelmet"},
         {"wingMat", "Materials/AviatorWing"}},
    });
    // The tool reaches the body through the "object" key, both to build the bare joints and to
    // complete the components.
    return {{"object", aviator}};
}

// The tool looks up each HandleOnAnimation name here and stops with an error if one is absent. A
// joint named in a pose should be in jointNames(), because only those are put back to rest before
// the next pose. Left and right versions mirror each other by swapping the sides and negating y
// and z: RightTurn has upperArmR at {10, 0, 52}, LeftTurn has upperArmL at {10, 0, -52}. Change
// both to keep them matched.
const std::map<std::string, std::map<std::string, Vec3>>& poseAngles() {
    // Flying poses turn the hips 90 degrees nose down: the body lies along the flight path,
    // belly down, and the head is lifted to look ahead. Arms spread about the shoulders' z,
    // legs about the hips' z; +x on a limb swings it towards the back (up in flight).
    static const std::map<std::string, std::map<std::string, Vec3>> poses = {
        {"Idle",
         {{"upperArmL", {0, 0, -8}},
          {"upperArmR", {0, 0, 8}},
          {"lowerArmL", {-10, 0, 0}},
          {"lowerArmR", {-10, 0, 0}}}},
        {"TPose",
         {{"hips", {90, 0, 0}},
          {"head", {-45, 0, 0}},
          {"upperArmL", {0, 0, -90}},
          {"upperArmR", {0, 0, 90}},
          {"upperLegL", {0, 0, -15}},
          {"upperLegR", {0, 0, 15}},
          {"footL", {60, 0, 0}},
          {"footR", {60, 0, 0}}}},
        {"StopNDrop",
         {{"hips", {90, 0, 0}},
          {"head", {-45, 0, 0}},
          {"upperArmL", {8, 0, -68}},
          {"upperArmR", {8, 0, 68}},
          {"lowerArmL", {0, 0, -6}},
          {"lowerArmR", {0, 0, 6}},
          {"upperLegL", {0, 0, -13}},
          {"upperLegR", {0, 0, 13}},
          {"lowerLegL", {6, 0, 0}},
          {"lowerLegR", {6, 0, 0}},
          {"footL", {65, 0, 0}},
          {"footR", {65, 0, 0}}}},
        {"SlowNHold",
         {{"hips", {90, 0, 0}},
          {"head", {-50, 0, 0}},
          {"spine", {-6, 0, 0}},
          {"upperArmL", {-5, 0, -82}},
          {"upperArmR", {-5, 0, 82}},
          {"upperLegL", {0, 0, -18}},
          {"upperLegR", {0, 0, 18}},
          {"lowerLegL", {20, 0, 0}},
          {"lowerLegR", {20, 0, 0}},
          {"footL", {50, 0, 0}},
          {"footR", {50, 0, 0}}}},
        {"EnergencyStop",
         {{"hips", {55, 0, 0}},
          {"head", {-30, 0, 0}},
          {"spine", {-15, 0, 0}},
          {"upperArmL", {-30, 0, -140}},
          {"upperArmR", {-30, 0, 140}},
          {"lowerArmL", {-20, 0, 0}},
          {"lowerArmR", {-20, 0, 0}},
          {"upperLegL", {-40, 0, -20}},
          {"upperLegR", {-40, 0, 20}},
          {"lowerLegL", {70, 0, 0}},
          {"lowerLegR", {70, 0, 0}}}},
        {"OpenUp",
         {{"hips", {90, 0, 0}},
          {"head", {-55, 0, 0}},
          {"spine", {-10, 0, 0}},
          {"chest", {-8, 0, 0}},
          {"upperArmL", {-12, 0, -100}},
          {"upperArmR", {-12, 0, 100}},
          {"upperLegL", {0, 0, -22}},
          {"upperLegR", {0, 0, 22}},
          {"lowerLegL", {15, 0, 0}},
          {"lowerLegR", {15, 0, 0}},
          {"footL", {55, 0, 0}},
          {"footR", {55, 0, 0}}}},
        {"Squeeze",
         {{"hips", {90, 0, 0}},
          {"head", {-25, 0, 0}},
          {"spine", {4, 0, 0}},
          {"upperArmL", {12, 0, -18}},
          {"upperArmR", {12, 0, 18}},
          {"upperLegL", {0, 0, -2}},
          {"upperLegR", {0, 0, 2}},
          {"footL", {80, 0, 0}},
          {"footR", {80, 0, 0}}}},
        {"ProperKinesthetic",
         {{"hips", {90, 0, 0}},
          {"head", {-45, 0, 0}},
          {"upperArmL", {5, 0, -76}},
          {"upperArmR", {5, 0, 76}},
          {"upperLegL", {0, 0, -16}},
          {"upperLegR", {0, 0, 16}},
          {"lowerLegL", {10, 0, 0}},
          {"lowerLegR", {10, 0, 0}},
          {"footL", {60, 0, 0}},
          {"footR", {60, 0, 0}}}},
        {"BackflyPosition1",
         {{"hips", {90, 180, 0}},
          {"head", {-35, 0, 0}},
          {"upperArmL", {-5, 0, -66}},
          {"upperArmR", {-5, 0, 66}},
          {"upperLegL", {0, 0, -12}},
          {"upperLegR", {0, 0, 12}},
          {"footL", {40, 0, 0}},
          {"footR", {40, 0, 0}}}},
        {"BackflyPosition2",
         {{"hips", {90, 180, 0}},
          {"head", {-35, 0, 0}},
          {"upperArmL", {-10, 0, -92}},
          {"upperArmR", {-10, 0, 92}},
          {"upperLegL", {-10, 0, -18}},
          {"upperLegR", {-10, 0, 18}},
          {"lowerLegL", {25, 0, 0}},
          {"lowerLegR", {25, 0, 0}}}},
        {"BackflyPosition3",
         {{"hips", {90, 180, 0}},
          {"head", {-20, 0, 0}},
          {"upperArmL", {15, 0, -40}},
          {"upperArmR", {15, 0, 40}},
          {"upperLegL", {0, 0, -6}},
          {"upperLegR", {0, 0, 6}},
          {"footL", {70, 0, 0}},
          {"footR", {70, 0, 0}}}},
        {"RightTurn",
         {{"hips", {90, 0, 0}},
          {"head", {-45, -12, 0}},
          {"spine", {0, -14, 0}},
          {"chest", {0, -12, 0}},
          {"upperArmL", {0, 0, -80}},
          {"upperArmR", {10, 0, 52}},
          {"upperLegL", {0, 0, -15}},
          {"upperLegR", {0, 0, 8}},
          {"footL", {60, 0, 0}},
          {"footR", {60, 0, 0}}}},
        {"LeftTurn",
         {{"hips", {90, 0, 0}},
          {"head", {-45, 12, 0}},
          {"spine", {0, 14, 0}},
          {"chest", {0, 12, 0}},
          {"upperArmL", {10, 0, -52}},
          {"upperArmR", {0, 0, 80}},
          {"upperLegL", {0, 0, -8}},
          {"upperLegR", {0, 0, 15}},
          {"footL", {60, 0, 0}},
          {"footR", {60, 0, 0}}}},
        {"Salto",
         {{"hips", {90, 0, 0}},
          {"spine", {40, 0, 0}},
          {"chest", {30, 0, 0}},
          {"head", {40, 0, 0}},
          {"upperArmL", {-95, 0, -10}},
          {"upperArmR", {-95, 0, 10}},
          {"lowerArmL", {-70, 0, 0}},
          {"lowerArmR", {-70, 0, 0}},
          {"upperLegL", {-115, 0, -5}},
          {"upperLegR", {-115, 0, 5}},
          {"lowerLegL", {130, 0, 0}},
          {"lowerLegR", {130, 0, 0}}}},
        {"FromSalto",
         {{"hips", {90, 0, 0}},
          {"spine", {15, 0, 0}},
          {"chest", {10, 0, 0}},
          {"head", {-10, 0, 0}},
          {"upperArmL", {-35, 0, -45}},
          {"upperArmR", {-35, 0, 45}},
          {"lowerArmL", {-25, 0, 0}},
          {"lowerArmR", {-25, 0, 0}},
          {"upperLegL", {-50, 0, -8}},
          {"upperLegR", {-50, 0, 8}},
          {"lowerLegL", {60, 0, 0}},
          {"lowerLegR", {60, 0, 0}}}},
        {"RotateLeft",
         {{"hips", {90, 0, 0}},
          {"head", {-35, 20, 0}},
          {"spine", {0, 55, 0}},
          {"chest", {0, 55, 0}},
          {"upperArmL", {15, 0, -28}},
          {"upperArmR", {-15, 0, 112}},
          {"upperLegL", {0, 0, -4}},
          {"upperLegR", {0, 0, 24}},
          {"footL", {60, 0, 0}},
          {"footR", {60, 0, 0}}}},
        {"FromRotateLeft",
         {{"hips", {90, 0, 0}},
          {"head", {-40, 8, 0}},
          {"spine", {0, 22, 0}},
          {"chest", {0, 22, 0}},
          {"upperArmL", {5, 0, -58}},
          {"upperArmR", {0, 0, 84}},
          {"upperLegL", {0, 0, -10}},
          {"upperLegR", {0, 0, 18}},
          {"footL", {60, 0, 0}},
          {"footR", {60, 0, 0}}}},
        {"RotateRight",
         {{"hips", {90, 0, 0}},
          {"head", {-35, -20, 0}},
          {"spine", {0, -55, 0}},
          {"chest", {0, -55, 0}},
          {"upperArmL", {-15, 0, -112}},
          {"upperArmR", {15, 0, 28}},
          {"upperLegL", {0, 0, -24}},
          {"upperLegR", {0, 0, 4}},
          {"footL", {60, 0, 0}},
          {"footR", {60, 0, 0}}}},
        {"FromRotateRight",
         {{"hips", {90, 0, 0}},
          {"head", {-40, -8, 0}},
          {"spine", {0, -22, 0}},
          {"chest", {0, -22, 0}},
          {"upperArmL", {0, 0, -84}},
          {"upperArmR", {5, 0, 58}},
          {"upperLegL", {0, 0, -18}},
          {"upperLegR", {0, 0, 10}},
          {"footL", {60, 0, 0}},
          {"footR", {60, 0, 0}}}},
        {"OpenParachute",
         {{"head", {-10, 0, 0}},
          {"upperArmL", {0, 0, -158}},
          {"upperArmR", {0, 0, 158}},
          {"lowerArmL", {0, 0, 20}},
          {"lowerArmR", {0, 0, -20}},
          {"upperLegL", {-18, 0, -4}},
          {"upperLegR", {-18, 0, 4}},
          {"lowerLegL", {12, 0, 0}},
          {"lowerLegR", {12, 0, 0}}}},
    };
    return poses;
}

// The tool centres each range on the joint's TPose rotation: footL rests at x 60 there, so a half
// range of 9 gives 51 to 69. Names must be in jointNames(), or its index lookup throws. Left and
// right limbs have slightly different frequencies so that they do not move in step: the hands, at
// 7.0 and 7.5, drift through a full cycle against each other in about 12.6 seconds.
const std::vector<Flutter>& flutterJoints() {
    static const std::vector<Flutter> f = {
        {"handL", {0, 4, 7}, 7.0f},     {"handR", {0, 4, 7}, 7.5f},
        {"lowerArmL", {3, 0, 4}, 4.5f}, {"lowerArmR", {3, 0, 4}, 5.0f},
        {"footL", {9, 0, 3}, 9.0f},     {"footR", {9, 0, 3}, 8.5f},
        {"lowerLegL", {5, 0, 0}, 6.0f}, {"lowerLegR", {5, 0, 0}, 6.5f},
        {"head", {2, 3, 0}, 2.0f},
    };
    return f;
}

}  // namespace aviatortool
