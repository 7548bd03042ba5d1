/*
 * Describes the rendering components to the type registry, so that they and their fields can be
 * reached by name. Each add call ties a class to a string, and the field calls chained to it tie
 * strings to member pointers. Enum names are set up first, ahead of the fields that have those
 * enum types.
 */
#include "engine/render/RenderTypes.h"

#include "engine/core/Reflection.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/HeightmapTerrain.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/OverlayLabel.h"
#include "engine/render/SceneAtmosphere.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

// The strings stand apart from the C++ names: after renaming a member only the pointer here has to
// follow, while changing a string changes the name that data must use.
void registerRenderTypes() {
    // The values are plain numbers, which the compiler doesn't check against the enum. Reordering
    // Camera::Clear therefore means changing this list as well.
    EnumNames<Camera::Clear>::set({{"Sky", 0}, {"Color", 1}, {"Depth", 2}, {"Nothing", 3}});
    EnumNames<Light::Type>::set({{"Directional", 0}});
    auto& r = TypeRegistry::instance();
    r.add<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("viewport", &Camera::viewport)
        .field("clear", &Camera::clear)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("depth", &Camera::depth)
        .field("isMain", &Camera::isMain)
        .field("cullingMask", &Camera::cullingMask);
    r.add<CameraBrain>("CameraBrain").field("blendTime", &CameraBrain::blendTime);
    r.add<VirtualCamera>("VirtualCamera")
        .field("fieldOfView", &VirtualCamera::fieldOfView)
        .field("follow", &VirtualCamera::follow)
        .field("followOffset", &VirtualCamera::followOffset)
        .field("lookAt", &VirtualCamera::lookAt)
        .field("cut", &VirtualCamera::cut);
    // lodMeshes and lodDistances are two separate fields matched by index, so data has to give
    // both in the same order.
    r.add<MeshRenderer>("MeshRenderer")
        .field("mesh", &MeshRenderer::mesh)
        .field("material", &MeshRenderer::material)
        .field("materials", &MeshRenderer::materials)
        .field("castShadows", &MeshRenderer::castShadows)
        .field("lodMeshes", &MeshRenderer::lodMeshes)
        .field("lodDistances", &MeshRenderer::lodDistances);
    // Only the scattered form of the instances is reachable by name. Full matrices are private to
    // the component and come in through setInstances or addInstance in code.
    r.add<InstancedMeshRenderer>("InstancedMeshRenderer")
        .field("mesh", &InstancedMeshRenderer::mesh)
        .field("material", &InstancedMeshRenderer::material)
        .field("positions", &InstancedMeshRenderer::positions)
        .field("minScale", &InstancedMeshRenderer::minScale)
        .field("maxScale", &InstancedMeshRenderer::maxScale)
        .field("randomYaw", &InstancedMeshRenderer::randomYaw)
        .field("snapToGround", &InstancedMeshRenderer::snapToGround);
    r.add<Light>("Light")
        .field("type", &Light::type)
        .field("color", &Light::color)
        .field("intensity", &Light::intensity)
        .field("ambientColor", &Light::ambientColor);
    // Field names belong to the type being added, so ambientColor can stand here and under Light
    // without a clash.
    r.add<SceneAtmosphere>("SceneAtmosphere")
        .field("skyMaterial", &SceneAtmosphere::skyMaterial)
        .field("skyTopColor", &SceneAtmosphere::skyTopColor)
        .field("skyHorizonColor", &SceneAtmosphere::skyHorizonColor)
        .field("skyBottomColor", &SceneAtmosphere::skyBottomColor)
        .field("ambientColor", &SceneAtmosphere::ambientColor)
        .field("fog", &SceneAtmosphere::fog)
        .field("fogColor", &SceneAtmosphere::fogColor)
        .field("fogStart", &SceneAtmosphere::fogStart)
        .field("fogEnd", &SceneAtmosphere::fogEnd)
        .field("sun", &SceneAtmosphere::sun);
    r.add<BlobShadow>("BlobShadow")
        .field("radius", &BlobShadow::radius)
        .field("opacity", &BlobShadow::opacity)
        .field("fadeHeight", &BlobShadow::fadeHeight);
    r.add<HeightmapTerrain>("HeightmapTerrain")
        .field("size", &HeightmapTerrain::size)
        .field("samples", &HeightmapTerrain::samples)
        .field("height", &HeightmapTerrain::height)
        .field("featureSize", &HeightmapTerrain::featureSize)
        .field("seed", &HeightmapTerrain::seed)
        .field("lowColor", &HeightmapTerrain::lowColor)
        .field("highColor", &HeightmapTerrain::highColor)
        .field("peakColor", &HeightmapTerrain::peakColor)
        .field("flatCenter", &HeightmapTerrain::flatCenter)
        .field("flatRadius", &HeightmapTerrain::flatRadius)
        .field("flatHeight", &HeightmapTerrain::flatHeight);
    // Covers all five public fields of the label, so one can be set up completely by name.
    r.add<OverlayLabel>("OverlayLabel")
        .field("text", &OverlayLabel::text)
        .field("position", &OverlayLabel::position)
        .field("fontSize", &OverlayLabel::fontSize)
        .field("color", &OverlayLabel::color)
        .field("bold", &OverlayLabel::bold);
}

}  // namespace engine
